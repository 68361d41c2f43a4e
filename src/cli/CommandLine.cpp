#include "cli/CommandLine.h"

#include <cstdio>
#include <utility>

namespace cli {
namespace {

// Thrown by --help and --version where they stand on the line.
class Shown : public CLI::Success {
 public:
  Shown(Outcome::Kind kind, std::string text) : CLI::Success("Shown", "shown", 0), kind(kind), text(std::move(text)) {}
  Outcome::Kind kind;
  std::string text;
};

// The name of the option of an ArgumentMismatch ("--port: 1 required TEXT missing").
std::string MismatchedName(const CLI::ArgumentMismatch& e) {
  const std::string what = e.what();
  return what.substr(0, what.find(':'));
}

Outcome Refused(std::string line, int exitCode = kMalformed) { return {Outcome::kRefused, std::move(line), exitCode}; }

// The first word that no option or argument took, as a refusal (none: kRun).
Outcome Leftover(const CLI::App& app) {
  const std::vector<std::string> left = app.remaining(true);
  if (left.empty()) return {};
  const std::string& word = left.front();
  if (word.size() > 1 && word[0] == '-') {
    const std::string name = word.substr(0, word.find('='));
    return Refused("unknown option '" + name + "' (see --help)");
  }
  return Refused("unexpected argument '" + word + "' (see --help)");
}

}  // namespace

std::string_view Version() { return ZORBLAST_VERSION; }

void Prepare(CLI::App& app, std::function<std::string()> helpText) {
  app.set_help_flag();
  app.allow_extras();
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  if (!helpText) return;
  AddSwitch(app, "-h,--help", [helpText] { ShowHelp(helpText()); });
  AddSwitch(app, "--version", ShowVersion);
}

void ShowHelp(std::string text) { throw Shown(Outcome::kHelp, std::move(text)); }
void ShowVersion() { throw Shown(Outcome::kVersion, std::string(Version())); }

CLI::Option* AddValue(CLI::App& app, const std::string& name, const std::string& placeholder,
                      std::function<void(const std::string&)> set) {
  // CLI11 takes the next word whatever it is; a word that starts with "--" means the value was left out.
  auto* option = app.add_option_function<std::string>(name, [name, set](const std::string& value) {
    if (value.rfind("--", 0) == 0) throw Refusal(name + " needs a value");
    set(value);
  });
  return option->type_name(placeholder)->trigger_on_parse();
}

CLI::Option* AddSwitch(CLI::App& app, const std::string& name, std::function<void()> set) {
  return app.add_flag_callback(name, std::move(set))->trigger_on_parse();
}

Outcome Parse(CLI::App& app, const std::vector<std::string>& args) {
  // CLI11 reads the words from the back.
  std::vector<std::string> words(args.rbegin(), args.rend());
  try {
    app.parse(words);
  } catch (const Shown& shown) {
    return {shown.kind, shown.text, 0};
  } catch (const Refusal& refusal) {
    return Refused(refusal.what(), refusal.get_exit_code());
  } catch (const CLI::ArgumentMismatch& e) {
    return Refused(MismatchedName(e) + " needs a value");
  } catch (const CLI::RequiredError& e) {
    // An unknown word is the first fault: it may be the required option misspelt.
    if (Outcome unknown = Leftover(app); unknown.kind == Outcome::kRefused) return unknown;
    return Refused(e.what());
  } catch (const CLI::ParseError& e) {
    return Refused(e.what());
  }
  return Leftover(app);
}

int ParseOrExit(CLI::App& app, const std::vector<std::string>& args, std::string_view program) {
  const Outcome outcome = Parse(app, args);
  switch (outcome.kind) {
    case Outcome::kRun:
      return -1;
    case Outcome::kHelp:
      std::fputs(outcome.text.c_str(), stdout);
      return 0;
    case Outcome::kVersion:
      std::printf("%.*s %s\n", int(program.size()), program.data(), outcome.text.c_str());
      return 0;
    case Outcome::kRefused:
      break;
  }
  std::fprintf(stderr, "%.*s: %s\n", int(program.size()), program.data(), outcome.text.c_str());
  return outcome.exitCode;
}

}  // namespace cli
