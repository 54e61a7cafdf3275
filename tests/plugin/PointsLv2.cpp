// Prints what an LV2 host reads, through lilv, of a plug-in found by URI on LV2_PATH: for each
// parameter with scale points, its range and its points (value, then label); then each preset's
// label and the parameter values its state holds. One item per line, for a test script to compare:
//   param mode 0 3
//   point mode 1 Flanger
//   preset Default
//   value Default mode 0
#include <lilv/lilv.h>

#include <cstdio>
#include <string>

namespace
{
constexpr const char* LV2_CORE = "http://lv2plug.in/ns/lv2core#";
constexpr const char* RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* RDFS = "http://www.w3.org/2000/01/rdf-schema#";

// Numbers as a host would show them; a missing or non-numeric value prints as "?".
std::string nombre(const LilvNode* n)
{
    if (n == nullptr || !(lilv_node_is_float(n) || lilv_node_is_int(n))) return "?";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%g", static_cast<double>(lilv_node_as_float(n)));
    return texte;
}

std::string texte(const LilvNode* n)
{
    return n == nullptr ? "?" : lilv_node_as_string(n);
}

std::string symbole(const LilvNode* parametre)
{
    const std::string uri = lilv_node_as_uri(parametre);
    return uri.substr(uri.rfind(':') + 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s PLUGIN_URI\n", argv[0]);
        return 2;
    }
    LilvWorld* monde = lilv_world_new();
    lilv_world_load_all(monde);
    LilvNode* uri = lilv_new_uri(monde, argv[1]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(monde), uri);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "%s not found on LV2_PATH\n", argv[1]);
        return 1;
    }

    LilvNode* ecrivable = lilv_new_uri(monde, "http://lv2plug.in/ns/ext/patch#writable");
    LilvNode* pointEchelle = lilv_new_uri(monde, (std::string(LV2_CORE) + "scalePoint").c_str());
    LilvNode* minimum = lilv_new_uri(monde, (std::string(LV2_CORE) + "minimum").c_str());
    LilvNode* maximum = lilv_new_uri(monde, (std::string(LV2_CORE) + "maximum").c_str());
    LilvNode* valeur = lilv_new_uri(monde, (std::string(RDF) + "value").c_str());
    LilvNode* etiquette = lilv_new_uri(monde, (std::string(RDFS) + "label").c_str());
    LilvNode* preset = lilv_new_uri(monde, "http://lv2plug.in/ns/ext/presets#Preset");
    LilvNode* etat = lilv_new_uri(monde, "http://lv2plug.in/ns/ext/state#state");

    // Reading a value loads the plug-in's data files into the world.
    LilvNodes* parametres = lilv_plugin_get_value(plugin, ecrivable);
    LILV_FOREACH (nodes, i, parametres)
    {
        const LilvNode* p = lilv_nodes_get(parametres, i);
        LilvNodes* points = lilv_world_find_nodes(monde, p, pointEchelle, nullptr);
        if (lilv_nodes_size(points) > 0)
        {
            LilvNode* mini = lilv_world_get(monde, p, minimum, nullptr);
            LilvNode* maxi = lilv_world_get(monde, p, maximum, nullptr);
            std::printf("param %s %s %s\n", symbole(p).c_str(), nombre(mini).c_str(), nombre(maxi).c_str());
            lilv_node_free(mini);
            lilv_node_free(maxi);
        }
        LILV_FOREACH (nodes, j, points)
        {
            const LilvNode* point = lilv_nodes_get(points, j);
            LilvNode* v = lilv_world_get(monde, point, valeur, nullptr);
            LilvNode* l = lilv_world_get(monde, point, etiquette, nullptr);
            std::printf("point %s %s %s\n", symbole(p).c_str(), nombre(v).c_str(), texte(l).c_str());
            lilv_node_free(v);
            lilv_node_free(l);
        }
        lilv_nodes_free(points);
    }

    LilvNodes* presets = lilv_plugin_get_related(plugin, preset);
    LILV_FOREACH (nodes, i, presets)
    {
        const LilvNode* pr = lilv_nodes_get(presets, i);
        lilv_world_load_resource(monde, pr);
        LilvNode* l = lilv_world_get(monde, pr, etiquette, nullptr);
        std::printf("preset %s\n", texte(l).c_str());
        // The values of the plug-in's parameters among the state's properties.
        LilvNode* proprietes = lilv_world_get(monde, pr, etat, nullptr);
        LILV_FOREACH (nodes, j, parametres)
        {
            const LilvNode* p = lilv_nodes_get(parametres, j);
            LilvNode* v = proprietes != nullptr ? lilv_world_get(monde, proprietes, p, nullptr) : nullptr;
            if (v != nullptr) std::printf("value %s %s %s\n", texte(l).c_str(), symbole(p).c_str(), nombre(v).c_str());
            lilv_node_free(v);
        }
        lilv_node_free(proprietes);
        lilv_node_free(l);
    }
    lilv_nodes_free(presets);
    lilv_nodes_free(parametres);

    for (LilvNode* n : {ecrivable, pointEchelle, minimum, maximum, valeur, etiquette, preset, etat, uri})
        lilv_node_free(n);
    lilv_world_free(monde);
    return 0;
}
