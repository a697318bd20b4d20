/*
 * Turns argv into one of three runs: the prefs tool, one of the extra subcommands, or the game.
 * CLI11 writes into locals that its options and callbacks hold by reference, so setup, parsing and
 * dispatch share one function. Value checks run inside the parse; rules that span a subcommand and
 * its parent are tested afterwards, with a line on stderr and the usage status. Whichever run is
 * chosen supplies the exit status.
 */
#include "engine/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/app/App.h"
#include "engine/app/PrefsCommand.h"

namespace engine {
namespace {

constexpr int kExitUsage = 2;

}  // namespace

std::string CheckSeedText(const std::string& text) {
    std::uint64_t value = 0;
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    // An out-of-range number shows only in read.ec: 18446744073709551616 is all digits, yet it
    // comes back as result_out_of_range. An empty return is CLI11's sign that the text passed; any
    // other string becomes the error message.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (digits && read.ec == std::errc() && read.ptr == text.data() + text.size()) return {};
    return "expected a whole number from 0 to 18446744073709551615";
}

int runCommandLine(int argc, char** argv, std::vector<SceneSetup> buildList,
                   std::vector<ExtraCommand> extras) {
    CLI::App cli{"Marble Race: a marble-racing game"};
    // No subcommand at all is valid and means the game; two in one command line are a parse error.
    cli.require_subcommand(0, 1);
    AppOptions options;
    std::string windowSize;
    // Kept apart from options.seed, which is set only after the parse, so that an absent seed
    // stays distinguishable from 0.
    unsigned long long seed = 0;
    double quitAfter = 0;
    cli.add_option("--data-dir", options.dataDir, "Folder of the preferences store");
    cli.add_flag("--headless", options.headless, "Run without a window or sound device, on a virtual clock");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random numbers")->check(CheckSeedText);
    cli.add_option("--script", options.script, "Automation script to run");
    cli.add_option("--log", options.logFile, "Also write the log to this file");
    cli.add_option("--scene", options.scene, "Scene to start in (name or build index)");
    // sscanf must fill all three fields: 540x960 gives 540, x and 960 and passes, 540*960 fails on
    // the separator, and 0x960 fails because the width must be positive.
    cli.add_option("--window", windowSize, "Window size WxH")->check([](const std::string& s) {
        int w = 0, h = 0;
        char x = 0;
        return std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w > 0 && h > 0
                   ? std::string()
                   : std::string("expected WxH, e.g. 540x960");
    });
    auto* quitOption = cli.add_option("--quit-after", quitAfter, "Quit after this many seconds of clock time")
                           ->check([](const std::string& text) {
                               // NaN compares false with every clock, so the game would never quit.
                               double value = 0;
                               // The whole text must be consumed, so 5s is refused although 5
                               // parses. from_chars also accepts inf, which isfinite then rejects.
                               const auto read =
                                   std::from_chars(text.data(), text.data() + text.size(), value);
                               return read.ec == std::errc() && read.ptr == text.data() + text.size() &&
                                              std::isfinite(value) && value >= 0
                                          ? std::string()
                                          : std::string("expected a number of seconds, 0 or more");
                           });
    cli.add_option("--frame-times", options.frameTimes,
                   "Measuring aid: write each frame's work time in milliseconds to FILE");
    cli.add_option("--load-delay", options.loadDelay, "Testing aid: scene loads take at least this long")
        ->check(CLI::NonNegativeNumber);

    PrefsRequest prefs;
    CLI::App* prefsCommand = cli.add_subcommand("prefs", "Read or write the preferences store");
    prefsCommand->add_option("--data-dir", prefs.dataDir, "Folder of the preferences store");
    // Exactly one action has to follow prefs; prefs alone ends as a usage error.
    prefsCommand->require_subcommand(1);
    // The action callbacks run during the parse and only note a name. The store is left to
    // runPrefsCommand, which is reached after the folder and value checks below.
    prefsCommand->add_subcommand("list", "Print every key and value as one JSON object")->callback([&] {
        prefs.action = "list";
    });
    CLI::App* get = prefsCommand->add_subcommand("get", "Print the value of KEY");
    get->add_option("KEY", prefs.key)->required();
    get->callback([&] { prefs.action = "get"; });
    CLI::App* setString = prefsCommand->add_subcommand("set-string", "Store a string");
    setString->add_option("KEY", prefs.key)->required();
    CLI::Option* stringValue = setString->add_option("VALUE", prefs.value);
    CLI::Option* valueFile = setString->add_option("--file", prefs.valueFile,
                                                   "Read the value from this file (- for standard input)");
    // Giving both sources is refused by the parser. Giving neither is not, so that case is tested
    // after the parse.
    stringValue->excludes(valueFile);
    setString->callback([&] { prefs.action = "set-string"; });
    CLI::App* setFloat = prefsCommand->add_subcommand("set-float", "Store a float");
    setFloat->add_option("KEY", prefs.key)->required();
    setFloat->add_option("VALUE", prefs.value)->required();
    setFloat->callback([&] { prefs.action = "set-float"; });

    std::vector<CLI::App*> extraApps;
    for (ExtraCommand& extra : extras) {
        CLI::App* sub = cli.add_subcommand(extra.name, extra.description);
        if (extra.setup) extra.setup(*sub);
        // Pushed in the order of extras, so extraApps[i] is the parser of extras[i] in the
        // dispatch loop below.
        extraApps.push_back(sub);
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version are answers; every other parse error is a usage error, which
        // command-line tools report with status 2.
        return cli.exit(e) == 0 ? 0 : kExitUsage;
    }
    if (prefsCommand->parsed()) {
        // The folder may be given before the subcommand as well as after it.
        if (options.dataDir && prefs.dataDir && *options.dataDir != *prefs.dataDir) {
            std::fprintf(stderr, "Two data folders given: %s before prefs and %s after it\n",
                         options.dataDir->c_str(), prefs.dataDir->c_str());
            return kExitUsage;
        }
        // With --data-dir a before prefs and none after it, prefs works on a. If both are given
        // they must match as text: a and a/ count as two folders and are refused above.
        if (!prefs.dataDir) prefs.dataDir = options.dataDir;
        if (setString->parsed() && stringValue->count() == 0 && valueFile->count() == 0) {
            std::fputs("set-string needs a VALUE or --file PATH\n", stderr);
            return kExitUsage;
        }
        return runPrefsCommand(prefs);
    }
    for (std::size_t i = 0; i < extras.size(); ++i) {
        if (!extraApps[i]->parsed()) continue;
        // The extra reads its own options only: a folder given before its name would be
        // silently ignored, and the command would use the player's real one.
        if (options.dataDir) {
            std::fprintf(stderr, "--data-dir before %s is not used by it; give it after %s\n",
                         extras[i].name.c_str(), extras[i].name.c_str());
            return kExitUsage;
        }
        // An extra's run is called without a test for being empty, so unlike setup it must be set.
        return extras[i].run();
    }

    // Non-empty text has already passed the check above, so this second scan fills both fields.
    // Without --window the defaults in AppOptions stay.
    if (!windowSize.empty()) {
        char x = 0;
        std::sscanf(windowSize.c_str(), "%d%c%d", &options.windowWidth, &x, &options.windowHeight);
    }
    // The option object tests true when it was given on the command line, so --seed 0 and
    // --quit-after 0 take effect as real values.
    if (*seedOption) options.seed = seed;
    if (*quitOption) options.quitAfter = quitAfter;
    return runApp(options, std::move(buildList));
}

}  // namespace engine
