#pragma once

// Stereo picture of the output from smoothed channel powers: A = <l²>, B = <r²>, C = <l·r>.
struct StatistiquesStereo
{
    float correlation = 1.0f;
    float perteMono = 0.0f;      // dB, mono sum against the mean channel power, -60..0
    float largeurMesuree = 0.0f; // side-to-mid amplitude ratio, 0..9.99
    float niveauSortie = -150.0f;

    static StatistiquesStereo depuisPuissances(double A, double B, double C, int canaux);
};
