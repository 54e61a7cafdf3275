// The renderer's command line: an input is an argument vector, its arguments separated by zero
// bytes, read as main() reads argv and parsed. Either std::runtime_error is thrown or the options
// are within their documented limits; nothing else.
#include "tests/fuzz/Echec.h"
#include "tools/OptionsRendu.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr int ARGUMENTS_MAX = 64;

void verifier(const OptionsRendu& o)
{
    if (o.bloc < 1 || o.bloc > 65536) echec("block size %d", o.bloc);
    if (o.tempo && !(*o.tempo > 1.0 && *o.tempo <= 999.0)) echec("tempo %g", *o.tempo);
    if (o.numerateur < 1 || o.numerateur > 999 || o.denominateur < 1 || o.denominateur > 999)
        echec("signature %d/%d", o.numerateur, o.denominateur);
    if (o.queue && !(*o.queue >= 0.0 && *o.queue <= 3600.0)) echec("tail %g", *o.queue);
    if (!(o.echelleCapture >= 0.75 && o.echelleCapture <= 2.0)) echec("scale %g", o.echelleCapture);
    // Names and values are checked against the processor later, an empty one included.
    for (const auto& a : o.automations)
        if (!std::isfinite(a.temps) || a.temps < 0.0) echec("automation at %g", a.temps);
    if (o.listerParametres || o.listerPrereglages) return;
    if (o.autoSeul && o.sortie.isNotEmpty()) echec("--auto-only with an output file");
    if (o.verbeux && !o.autoSeul) echec("--verbose without --auto-only");
    if (o.captureEditeur.isNotEmpty() && !o.captureEditeur.endsWithIgnoreCase(".png"))
        echec("capture file '%s'", o.captureEditeur.toRawUTF8());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    // The command line as main() receives it: zero-terminated arguments after the program's name.
    std::vector<std::string> textes{"ondeval-render"};
    const auto* debut = reinterpret_cast<const char*>(donnees);
    const auto* fin = debut + taille;
    for (const char* p = debut; p <= fin && textes.size() <= ARGUMENTS_MAX; ++p)
        if (p == fin || *p == '\0')
        {
            textes.emplace_back(debut, static_cast<size_t>(p - debut));
            debut = p + 1;
        }
    std::vector<const char*> argv;
    for (const auto& t : textes) argv.push_back(t.c_str());

    try
    {
        verifier(OptionsRendu::analyser(OptionsRendu::lireArguments(static_cast<int>(argv.size()), argv.data())));
    }
    catch (const std::runtime_error& e)
    {
        if (std::string(e.what()).empty()) echec("an error without a message");
    }
    catch (const std::exception& e)
    {
        echec("an exception other than std::runtime_error: %s", e.what());
    }
    catch (...)
    {
        echec("an exception that is not a std::exception");
    }
    return 0;
}
