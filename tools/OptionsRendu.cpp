#include "tools/OptionsRendu.h"

#include "plugin/EchelleSauvee.h"

#include "services/Protocole.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <stdexcept>

namespace
{
// Being noreturn, it lets callers go on as if the check had passed: nombre reads *v right after it
// without another branch.
[[noreturn]] void erreur(const juce::String& texte)
{
    throw std::runtime_error(texte.toStdString());
}

double nombre(const juce::String& texte, const juce::String& option)
{
    const auto v = nombreDecimal(texte);
    if (!v) erreur(option + ": not a finite decimal number: '" + texte + "'");
    return *v;
}

OptionsRendu::Reglage reglage(const juce::String& texte, const juce::String& option)
{
    const int egal = texte.indexOfChar('=');
    // The test covers a missing sign (-1), an empty ID and an empty value. Only the first sign
    // splits, so "a=b=c" gives the ID "a" and the value "b=c".
    if (egal <= 0 || egal == texte.length() - 1) erreur(option + ": expected ID=VALUE, got '" + texte + "'");
    return {texte.substring(0, egal).trim(), texte.substring(egal + 1).trim()};
}
} // namespace

std::optional<double> nombreDecimal(const juce::String& texte)
{
    const auto t = texte.trim().toStdString();
    // from_chars would accept "inf" and "nan"; this filter stops them by their letters.
    if (t.empty() || t.find_first_not_of("0123456789.-+eE") != std::string::npos) return std::nullopt;
    const char* debut = t.data();
    const char* const fin = debut + t.size();
    // "+5" is read as 5, while "+-5" keeps its plus so that from_chars refuses it.
    if (*debut == '+' && fin - debut > 1 && debut[1] != '-') ++debut; // from_chars takes no plus sign
    double v = 0.0;
    const auto [arret, erreurLecture] = std::from_chars(debut, fin, v);
    // Reading must reach the end of the text: "1.5-2" stops after 1.5 and is refused. "1e999"
    // comes back as out of range.
    if (erreurLecture != std::errc() || arret != fin || !std::isfinite(v)) return std::nullopt;
    return v;
}

const char* OptionsRendu::usage()
{
    return "usage: ondeval-render [options] IN OUT\n"
           "       ondeval-render --auto-only [--verbose] [options] IN\n"
           "       ondeval-render --save-preset NAME [--preset P] [--state FILE] [--set ID=VALUE]...\n"
           "  --preset NAME|FILE      start from a preset, factory or user, or a preset file (--state\n"
           "                          and --set apply on top)\n"
           "  --save-preset NAME      save the settings as a user preset and exit (no IN or OUT)\n"
           "  --set ID=VALUE          plain value, or the choice name for mode and note (repeatable)\n"
           "  --block N               host block size (default 512)\n"
           "  --tempo BPM             host tempo (no play head without it)\n"
           "  --signature N/D         host time signature (default 4/4)\n"
           "  --play                  the host transport is playing\n"
           "  --bypass                render through the host's bypass path\n"
           "  --tail SECONDS          extra output after the input ends (default: the plug-in's tail)\n"
           "  --list-params           print the parameters and exit\n"
           "  --list-presets          print the presets (name, mode, factory or user; tab-separated), exit\n"
           "  --realtime              pace the blocks at real time (a live instance for the analyser)\n"
           "  --track NAME            the host's track name\n"
           "  --state FILE            restore a saved state block before rendering (--set applies on top)\n"
           "  --save-state FILE       write the state block after rendering\n"
           "  --auto                  let Auto listen to IN, set the parameters, render; prints its summary\n"
           "  --auto-only             let Auto listen and compute without rendering; prints one JSON line\n"
           "  --verbose               with --auto-only: add the analysis figures (\"empreinte\")\n"
           "  --at SECONDS ID=VALUE   change a parameter at that time (repeatable)\n"
           "  --capture-editor FILE   write a PNG of the plug-in's window as it stands when IN has played\n"
           "  --scale S               the window's scale, 0.75 to 2 (default 1)\n"
           "  --version               print the renderer's name and version\n";
}

juce::StringArray OptionsRendu::lireArguments(int argc, const char* const* argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        // The message gives the argument's position, since its text cannot be converted for
        // printing.
        if (!kerbane::reseau::utf8Valide(argv[i], std::strlen(argv[i])))
            erreur("argument " + juce::String(i) + " is not UTF-8 text");
        arguments.add(juce::String::fromUTF8(argv[i]));
    }
    return arguments;
}

namespace
{
// The command line read left to right: an option's value is the next argument.
struct Lecture
{
    // Only a reference: the list must outlive the cursor.
    const juce::StringArray& args;
    int i = 0;
    juce::String valeur(const juce::String& option)
    {
        // The next argument is taken whatever it looks like, so "--track --play" names the track
        // "--play". The cursor is left on the value, and the loop in analyser steps past it.
        if (i + 1 >= args.size()) erreur(option + " needs a value");
        return args[++i];
    }
};

// How the host drives the plug-in: block size, tempo and signature, transport, bypass, tail, pace.
bool lireHote(const juce::String& a, Lecture& l, OptionsRendu& o)
{
    // An option outside this group returns false with the cursor unmoved, so that the next reader
    // can try it.
    if (a == "--block")
    {
        const double n = nombre(l.valeur(a), a);
        // "512.0" and "5.12e2" pass, 512.5 does not. The range is checked before the cast, so the
        // value fits an int.
        if (n < 1 || n > 65536 || n != std::floor(n))
            erreur("--block: expected a whole number from 1 to 65536");
        o.bloc = static_cast<int>(n);
    }
    else if (a == "--tempo")
    {
        const double t = nombre(l.valeur(a), a);
        if (t <= 1.0 || t > 999.0) erreur("--tempo: expected a tempo above 1 and up to 999 BPM");
        o.tempo = t;
    }
    else if (a == "--signature")
    {
        const auto s = l.valeur(a);
        const auto num = s.upToFirstOccurrenceOf("/", false, false);
        const auto den = s.fromFirstOccurrenceOf("/", false, false);
        // "6/8" splits into 6 and 8; "6/8/4" leaves "8/4", refused for its slash. containsOnly is
        // true of an empty text, hence the separate isEmpty tests. Three digits at most keeps each
        // number to 999.
        if (!s.containsChar('/') || !num.containsOnly("0123456789") || !den.containsOnly("0123456789") ||
            num.isEmpty() || den.isEmpty() || num.getIntValue() < 1 || den.getIntValue() < 1 ||
            num.length() > 3 || den.length() > 3)
            erreur("--signature: expected N/D with whole numbers from 1 to 999, got '" + s + "'");
        o.numerateur = num.getIntValue();
        o.denominateur = den.getIntValue();
    }
    else if (a == "--play")
        o.lecture = true;
    else if (a == "--bypass")
        o.contourne = true;
    else if (a == "--tail")
    {
        const double q = nombre(l.valeur(a), a);
        if (q < 0.0 || q > 3600.0) erreur("--tail: expected seconds from 0 to 3600");
        // An explicit 0 differs from no option at all: the render then adds no tail instead of
        // asking the plug-in for its own.
        o.queue = q;
    }
    else if (a == "--realtime")
        o.tempsReel = true;
    else if (a == "--track")
    {
        o.piste = l.valeur(a);
        if (o.piste.isEmpty()) erreur("--track: the name must not be empty");
    }
    else
        return false;
    return true;
}

// The plug-in's settings: values, timed changes, a preset, a saved state in and out.
bool lireReglages(const juce::String& a, Lecture& l, OptionsRendu& o)
{
    if (a == "--set")
        o.reglages.push_back(reglage(l.valeur(a), a));
    else if (a == "--at")
    {
        const auto temps = l.valeur(a);
        const double t = nombre(temps, "--at");
        if (t < 0.0) erreur("--at: the time must not be negative, got '" + temps + "'");
        o.automations.push_back({t, reglage(l.valeur(a), a)});
    }
    else if (a == "--preset")
    {
        o.prereglage = l.valeur(a);
        if (o.prereglage.isEmpty()) erreur("--preset: the name must not be empty");
    }
    else if (a == "--save-preset")
    {
        o.sauverPrereglage = l.valeur(a);
        if (o.sauverPrereglage.trim().isEmpty()) erreur("--save-preset: the name must not be empty");
    }
    else if (a == "--state" || a == "--save-state")
    {
        const auto fichier = l.valeur(a);
        if (fichier.isEmpty()) erreur(a + ": expected a file name");
        (a == "--state" ? o.etat : o.sauverEtat) = fichier;
    }
    else
        return false;
    return true;
}

// What the run gives: lists, Auto, the window's picture.
bool lireSorties(const juce::String& a, Lecture& l, OptionsRendu& o, bool& echelleDonnee)
{
    if (a == "--list-params")
        o.listerParametres = true;
    else if (a == "--list-presets")
        o.listerPrereglages = true;
    else if (a == "--auto")
        o.autoReglage = true;
    else if (a == "--auto-only")
        o.autoSeul = true;
    else if (a == "--verbose")
        o.verbeux = true;
    else if (a == "--capture-editor")
    {
        o.captureEditeur = l.valeur(a);
        if (!o.captureEditeur.endsWithIgnoreCase(".png"))
            erreur("--capture-editor: expected a .png file name");
    }
    else if (a == "--scale")
    {
        const auto e = l.valeur(a);
        o.echelleCapture = EchelleSauvee::lireEchelle(e.toStdString());
        if (o.echelleCapture <= 0.0) erreur("--scale: expected a number from 0.75 to 2, got '" + e + "'");
        echelleDonnee = true;
    }
    else
        return false;
    return true;
}

// The options that exclude or need each other, and the files the run names.
void completer(OptionsRendu& o, const juce::StringArray& positionnels, bool echelleDonnee)
{
    if (o.listerParametres || o.listerPrereglages) return;
    if (o.sauverPrereglage.isNotEmpty())
    {
        if (!positionnels.isEmpty()) erreur("--save-preset takes no IN or OUT file");
        if (o.autoReglage || o.autoSeul || o.captureEditeur.isNotEmpty() || !o.automations.empty())
            erreur("--save-preset saves settings only: no --auto, --auto-only, --at or --capture-editor");
        return;
    }
    if (o.verbeux && !o.autoSeul) erreur("--verbose only goes with --auto-only");
    if (echelleDonnee && o.captureEditeur.isEmpty()) erreur("--scale only goes with --capture-editor");
    if (o.captureEditeur.isNotEmpty() && o.autoSeul) erreur("--capture-editor needs a render: IN and OUT");
    if (o.autoSeul)
    {
        if (o.autoReglage) erreur("--auto and --auto-only exclude each other");
        if (positionnels.size() != 1) erreur("--auto-only: expected the IN file only");
        o.entree = positionnels[0];
        return;
    }
    if (positionnels.size() != 2) erreur("expected IN and OUT files");
    o.entree = positionnels[0];
    o.sortie = positionnels[1];
}
} // namespace

OptionsRendu OptionsRendu::analyser(const juce::StringArray& args)
{
    OptionsRendu o;
    juce::StringArray positionnels;
    bool echelleDonnee = false;
    // valeur moves the same index: for "--block 256 in.wav", reading 256 leaves it at 1 and the
    // loop goes on at 2, the file.
    for (Lecture l{args}; l.i < args.size(); ++l.i)
    {
        const auto& a = args[l.i];
        if (lireHote(a, l, o) || lireReglages(a, l, o) || lireSorties(a, l, o, echelleDonnee)) continue;
        // Only a double dash marks an option: "-x" counts as a file name.
        if (a.startsWith("--")) erreur("unknown option " + a);
        positionnels.add(a);
    }
    completer(o, positionnels, echelleDonnee);
    return o;
}
