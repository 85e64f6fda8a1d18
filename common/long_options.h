#pragma once
// What the three programs share of their long options: an argument beginning with
// "--" is a long option (the specified command lines never hold one), and --help and
// --version anywhere on the command line answer before anything else is read.

#include <string_view>

enum class InformationRequest { None, Help, Version };

inline bool IsLongOptionArgument(std::string_view argument) { return argument.starts_with("--"); }

// --help wins over --version.
template <typename Arguments>
InformationRequest FindInformationRequest(const Arguments& arguments) {
    InformationRequest request = InformationRequest::None;
    for (const auto& argument : arguments) {
        const std::string_view text(argument);
        if (text == "--help") return InformationRequest::Help;
        if (text == "--version") request = InformationRequest::Version;
    }
    return request;
}
