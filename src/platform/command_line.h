// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of every KORVEL program, parsed with CLI11 under one
// convention: --help prints the program's usage and help on standard output
// and exits 0; --version prints "PROGRAM VERSION" and exits 0; a usage error
// prints "PROGRAM: reason" and the usage on standard error and exits with the
// program's own usage status.
//
// CLI11 is told to keep unknown arguments instead of refusing them, so each
// program words its own reasons (FirstUnknown), as its users know them.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef KORVEL_VERSION
#error "KORVEL_VERSION must hold the project's version"
#endif

class CommandLine {
  public:
    // usage is shown after a usage error and first in --help; help follows it there.
    CommandLine(std::string program, std::string usage, std::string help, int usage_status)
        : program_(std::move(program)),
          usage_(std::move(usage)),
          help_(std::move(help)),
          usage_status_(usage_status) {
        app_.name(program_);
        app_.allow_extras();
        app_.set_version_flag("--version", program_ + " " + KORVEL_VERSION);
        // An option given twice takes its last value.
        app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    CLI::App& app() { return app_; }

    // Parses the arguments. Empty to go on; otherwise the status to exit with,
    // after printing help, the version or the usage error.
    std::optional<int> Parse(int argc, const char* const* argv) {
        try {
            app_.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            return PrintHelp();
        } catch (const CLI::CallForAllHelp&) {
            return PrintHelp();
        } catch (const CLI::CallForVersion& version) {
            std::printf("%s\n", version.what());
            return 0;
        } catch (const CLI::ArgumentMismatch& error) {
            const std::string option = OptionLackingItsValue(argc, argv);
            return UsageError(option.empty() ? error.what() : option + " needs a value");
        } catch (const CLI::ParseError& error) {
            return UsageError(error.what());
        }
        return std::nullopt;
    }

    int PrintHelp() const {
        std::printf("%s\n%s", usage_.c_str(), help_.c_str());
        std::fflush(stdout);
        return 0;
    }

    // Prints the reason and the usage on standard error; the usage status.
    int UsageError(const std::string& reason) const {
        std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), reason.c_str(), usage_.c_str());
        return usage_status_;
    }

    // The first argument that app (the program or one of its commands) did
    // not take, or nothing. CLI11 keeps a "--" it has acted on among them.
    static std::optional<std::string> FirstUnknown(const CLI::App& app) {
        for (const std::string& arg : app.remaining()) {
            if (arg != "--") return arg;
        }
        return std::nullopt;
    }

    // The reason to give for an argument nobody took.
    static std::string UnknownReason(const std::string& arg) {
        if (LooksLikeOption(arg)) return "unknown option " + OptionName(arg);
        return "unexpected argument \"" + arg + "\"";
    }

    // True for an argument that reads as an option: "-x", "--xyz", "--xyz=v".
    static bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

    // "--mode=ega" names the option "--mode".
    static std::string OptionName(const std::string& arg) {
        return arg.rfind("--", 0) == 0 ? arg.substr(0, arg.find('=')) : arg;
    }

  private:
    // CLI11 says which option lacks its value by its long name; the user wants
    // to hear the spelling they typed, which is the last option given that
    // takes a value.
    std::string OptionLackingItsValue(int argc, const char* const* argv) const {
        std::vector<const CLI::App*> apps = {&app_};
        for (const CLI::App* command : app_.get_subcommands()) apps.push_back(command);
        for (int i = argc - 1; i > 0; --i) {
            const std::string arg = argv[i];
            if (!LooksLikeOption(arg) || arg == "--") continue;
            for (const CLI::App* app : apps) {
                const CLI::Option* option = app->get_option_no_throw(arg);
                if (option != nullptr && option->get_items_expected_min() > 0) return arg;
            }
        }
        return "";
    }

    std::string program_;
    std::string usage_;
    std::string help_;
    int usage_status_;
    CLI::App app_;
};
