// SPDX-License-Identifier: Apache-2.0
// The commands and options of the velmora tool, parsed with CLI11. Every command accepts
// exactly what its help shows: arguments it does not know are refused with one line naming
// them, rather than ignored.
#include "tools/velmora/command_line.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/velmora/commands.h"
#include "tools/velmora/help_text.h"
#include "tools/velmora/table_problems.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

constexpr char kFooter[] =
    "Exit codes: 0 success; 1 a finding (table check: a problem, table diff: a changed target id, "
    "catalog and report: a failure); 2 a wrong command line, a file that cannot be read or memory that runs out. "
    "FILE may be - for standard input; -- ends the options.";

// What the command line asked for, filled by the parser.
struct Request {
  std::string format = "text";
  std::string path;
  std::string newPath;
  bool ifc = false;
  std::string keep;
  std::vector<std::string> messages;
  std::vector<std::string> helpTopic;
};

const std::map<std::string, OutputFormat> kFormats = {{"text", OutputFormat::kText},
                                                      {"tsv", OutputFormat::kTsv},
                                                      {"json", OutputFormat::kJson},
                                                      {"jsonl", OutputFormat::kJsonLines}};

// The codes of table check's problems, one a line with its meaning.
std::string ProblemCodes() {
  std::size_t width = 0;
  for (std::size_t i = 0; i < kProblemKindCount; ++i) width = std::max(width, std::strlen(kProblemKinds[i].code));
  std::string text = "Problem codes (each problem's \"code\" in JSON; line 0 is the file as a whole):";
  for (std::size_t i = 0; i < kProblemKindCount; ++i) {
    text += "\n  " + PadRight(kProblemKinds[i].code, width) + "  " + kProblemKinds[i].meaning;
  }
  return text;
}

void AddFormat(CLI::App& command, Request& request, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  command.add_option("--format", request.format, "output form: " + list + " (default text)")
      ->check(CLI::IsMember(names))
      ->type_name("FORMAT");
}

// Every command of command, chosen or not.
std::vector<const CLI::App*> SubcommandsOf(const CLI::App& command) {
  return command.get_subcommands([](const CLI::App*) { return true; });
}

// The commands, from the tool itself down to the parsed one.
std::vector<const CLI::App*> ParsedPath(const CLI::App& app) {
  std::vector<const CLI::App*> path = {&app};
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (const CLI::App* command : SubcommandsOf(*path.back())) {
      if (command->parsed() > 0) {
        path.push_back(command);
        deeper = true;
        break;
      }
    }
  }
  return path;
}

std::string NameOf(const std::vector<const CLI::App*>& path) {
  std::string name;
  for (const CLI::App* command : path) name += (name.empty() ? "" : " ") + command->get_name();
  return name;
}

int Refuse(const std::string& command, const std::string& what) {
  std::fprintf(stderr, "%s: %s; see '%s --help'\n", command.c_str(), what.c_str(), command.c_str());
  return kExitTrouble;
}

const CLI::App* SubcommandNamed(const CLI::App& command, const std::string& name) {
  for (const CLI::App* sub : SubcommandsOf(command)) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

// The first argument that no command took, named in one line; 0 when there is none.
int RefuseLeftovers(const std::vector<const CLI::App*>& path) {
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    const std::vector<const CLI::App*> upTo(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth) + 1);
    const bool isLast = depth + 1 == path.size();
    for (const std::string& argument : path[depth]->remaining()) {
      if (argument == "--") continue;
      if (argument.size() > 1 && argument[0] == '-') return Refuse(NameOf(upTo), "unknown option " + Quoted(argument));
      if (isLast && SubcommandsOf(*path[depth]).empty()) {
        return Refuse(NameOf(upTo), "unexpected argument " + Quoted(argument));
      }
      return Refuse(NameOf(upTo), "unknown command " + Quoted(argument));
    }
  }
  return 0;
}

// `velmora help [COMMAND...]`: the help of the tool or of the command named.
int PrintHelpOf(const CLI::App& app, const std::vector<std::string>& topic) {
  const CLI::App* command = &app;
  std::string name = app.get_name();
  for (const std::string& word : topic) {
    command = SubcommandNamed(*command, word);
    if (command == nullptr) return Refuse("velmora help", "unknown command " + Quoted(word));
    name += " " + word;
  }
  // The formatter itself: App::help would explain the command chosen on this command line, help.
  std::cout << WrapHelp(command->get_formatter()->make_help(command, name, CLI::AppFormatMode::Normal)) << std::flush;
  return kExitSuccess;
}

// Gives words, in order, to the arguments of command that still take one; refuses a word that
// none takes, and a required argument still without one. 0 when all went to an argument.
int GiveWordsAfterDashes(CLI::App& command, const std::string& name, const std::vector<std::string>& words) {
  std::size_t next = 0;
  const std::vector<CLI::Option*> arguments =
      command.get_options([](const CLI::Option* o) { return o->get_positional(); });
  for (CLI::Option* argument : arguments) {
    bool given = false;
    while (next < words.size() && static_cast<int>(argument->count()) < argument->get_items_expected_max()) {
      argument->add_result(words[next++]);
      given = true;
    }
    if (given) argument->run_callback();
  }
  if (next < words.size()) return Refuse(name, "unexpected argument " + Quoted(words[next]));
  for (const CLI::Option* argument : arguments) {
    if (argument->get_required() && argument->count() == 0) return Refuse(name, argument->get_name() + " is required");
  }
  return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  Request request;
  CLI::App app(
      "velmora: look into versioning table files, see the module at work (velmora demo) and "
      "list what it registers.",
      "velmora");
  app.set_version_flag("--version", std::string("velmora ") + VELMORA_TOOL_VERSION, "print the version and exit");
  app.set_help_flag("-h,--help", "print this help and exit");
  app.footer(kFooter);
  app.allow_extras();
  // One command at a time, so that the words after `help` name the command to explain.
  app.require_subcommand(0, 1);

  CLI::App* catalog = app.add_subcommand("catalog", "print the module's registered interfaces and bindings in order");
  AddFormat(*catalog, request, {"text", "json"});

  CLI::App* report = app.add_subcommand(
      "report", "write each MESSAGE and a final status to the exchange report (printed on standard error)");
  report->add_option("MESSAGE", request.messages, "a message; put -- before messages that begin with -");

  CLI::App* table = app.add_subcommand("table", "look into versioning table files without consuming or changing them");
  table->require_subcommand(0, 1);
  CLI::App* show =
      table->add_subcommand("show", "print the records of a table file as the module reads them, in file order");
  show->add_option("FILE", request.path, "the table file, - for standard input")->required();
  AddFormat(*show, request, {"text", "tsv", "json", "jsonl"});
  CLI::App* check = table->add_subcommand(
      "check", "print every problem of a table file as FILE:LINE: message, then a summary; exit 1 on a problem");
  check->add_option("FILE", request.path, "the table file, - for standard input")->required();
  check->add_flag("--ifc", request.ifc, "element records' target ids must be IFC GlobalIds");
  check->footer(ProblemCodes() + "\n\n" + kFooter);
  AddFormat(*check, request, {"text", "json", "jsonl"});
  CLI::App* diff =
      table->add_subcommand("diff",
                            "print the records added, removed, re-dated and re-targeted from OLD to NEW; exit 1 when a "
                            "target id changed");
  diff->add_option("OLD", request.path, "the earlier table file, - for standard input")->required();
  diff->add_option("NEW", request.newPath, "the later table file, - for standard input")->required();
  AddFormat(*diff, request, {"text", "json", "jsonl"});

  CLI::App* demo =
      app.add_subcommand("demo",
                         "export a small model twice through the module's services in a temporary directory and show "
                         "what each exchange found");
  demo->add_option("--keep", request.keep, "copy the two exported tables into this existing directory")
      ->type_name("DIR");
  AddFormat(*demo, request, {"text", "json"});

  CLI::App* help = app.add_subcommand("help", "print the help of the tool or of a command");
  help->add_option("COMMAND", request.helpTopic, "a command, and a command of it (table show)");

  for (CLI::App* command : {catalog, report, table, show, check, diff, demo, help}) {
    command->set_help_flag("-h,--help", "print this help and exit");
    command->allow_extras();
  }

  // After "--" every word is an argument of the command, however it begins. CLI11 hands "--"
  // back to the parent command once a command's own arguments have what they need, and the
  // parent would take the words after it for options: the words after "--" are given to the
  // command's arguments here, once the words before it have chosen the command.
  int parsedCount = argc;
  std::vector<std::string> afterDashes;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--") continue;
    parsedCount = i;
    afterDashes.assign(argv + i + 1, argv + argc);
    break;
  }
  const bool dashes = parsedCount < argc;
  try {
    try {
      app.parse(parsedCount, argv);
    } catch (const CLI::RequiredError&) {
      // An argument that only the words after "--" give; checked once they are given.
      if (!dashes) throw;
    }
  } catch (const CLI::CallForHelp&) {
    std::cout << WrapHelp(app.help()) << std::flush;
    return kExitSuccess;
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    what = what.substr(0, what.find('\n'));
    return Refuse(NameOf(ParsedPath(app)), what);
  }

  const std::vector<const CLI::App*> path = ParsedPath(app);
  if (const int refused = RefuseLeftovers(path)) return refused;
  if (dashes) {
    CLI::App* const commands[] = {&app, catalog, report, table, show, check, diff, demo, help};
    CLI::App* const* chosen = std::find(std::begin(commands), std::end(commands), path.back());
    if (const int refused = GiveWordsAfterDashes(**chosen, NameOf(path), afterDashes)) return refused;
  }
  const CLI::App* chosen = path.back();
  const OutputFormat format = kFormats.at(request.format);
  // A table too big for the memory there is ends the command with one line, like any trouble.
  try {
    if (chosen == catalog) return RunCatalog(format);
    if (chosen == report) return RunReport(request.messages);
    if (chosen == show) return RunTableShow(request.path, format);
    if (chosen == check) return RunTableCheck(request.path, request.ifc, format);
    if (chosen == diff) return RunTableDiff(request.path, request.newPath, format);
    if (chosen == demo) return RunDemo(request.keep, format);
    if (chosen == help) return PrintHelpOf(app, request.helpTopic);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: out of memory\n", NameOf(path).c_str());
    return kExitTrouble;
  }
  return Refuse(NameOf(path), "no command given");
}

}  // namespace velmora_tool
