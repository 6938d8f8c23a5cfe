#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// What a fuzz target defines, and what it gets.
namespace Fuzz {

/// Valid inputs to start from.
std::vector<std::string> MakeSeeds();

/// Feeds one input to the code under test. An exception that leaves it is a finding.
void Run(std::string_view input);

/// A folder that lasts as long as the process.
const std::filesystem::path& Scratch();

/// Writes the bytes to the scratch folder's one input file, and gives its path.
std::string AsFile(std::string_view bytes);

/// Reports a finding unless the condition holds.
void Require(bool condition);

} // namespace Fuzz
