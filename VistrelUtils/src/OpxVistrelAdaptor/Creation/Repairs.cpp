/*
 * Mends site-map files line by line so that they can be loaded as XML. Each public function
 * supplies the rule for one line, and a shared loop gathers the resulting text. The file is
 * replaced only when a rule has asked for it, through a draft that is renamed over it.
 */
#include "OpxVistrelAdaptor/Creation/Repairs.h"

#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <InternalUtils/TextUtils.h>

#include <fstream>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;

struct EmptyElement
{
    std::string_view opening;
    std::string_view closing;
};

// The first entry found in a line decides, and a line gets at most one closing tag. The first two
// openings lack their bracket because attributes may follow.
constexpr EmptyElement EmptyElements[] = {{"<area", "</area>"}, {"<img", "</img>"}, {"<br>", "</br>"}};

bool Contains(std::string_view line, std::string_view text)
{
    return line.find(text) != std::string_view::npos;
}

bool ReplaceFile(const fs::path& path, const std::string& content)
{
    // The draft lies in the same folder, so the rename stays within one file system.
    const fs::path draft = path.string() + '.' + InternalUtils::GenerateUuidString();
    std::ofstream out(draft, std::ios::binary);
    out << content;
    // Closing flushes the stream, so the test below also sees a write that fails late, as on a
    // full disk.
    out.close();

    std::error_code error;
    if (out)
    {
        // The new file would otherwise take the place of the old one with default permissions.
        // Only the result of the rename decides about success.
        fs::permissions(draft, fs::status(path, error).permissions() & fs::perms::all, error);
        fs::rename(draft, path, error);
        if (!error)
            return true;
    }
    fs::remove(draft, error);
    return false;
}

/// `repairLine(line, out)` appends what takes the line's place, and says whether the file must be replaced for it.
Status RepairLines(const char* operation, const fs::path& path, auto repairLine)
{
    if (path.empty())
        return TAV_FAILURE_IN(operation, "empty path specified");
    if (!fs::exists(path))
        return TAV_FAILURE_IN(operation, "File does not exist");

    std::ifstream in(path, std::ios::binary);
    std::string repaired;
    // Must be combined with `|=`, which calls the rule for every line. A short-circuiting `||`
    // would lose all lines after the first change.
    bool changed = false;
    for (std::string line; std::getline(in, line);)
        changed |= repairLine(line, repaired);

    // What could not be read to its end must not take the file's place. The load that follows reports it.
    if (changed && !in.bad() && !ReplaceFile(path, repaired))
        return TAV_FAILURE_IN(operation, VistrelAdaptorUtils::WriteFailureText(path));
    return TAV_SUCCESS_IN(operation);
}

} // namespace

Status PreprocessXmlFile(const fs::path& path)
{
    // `found` lives as long as this one pass, so only the first matching line is replaced, and it
    // is replaced whole. The result stays true for later lines, which changes nothing, as one true
    // is enough.
    return RepairLines(__PRETTY_FUNCTION__, path, [found = false](std::string_view line, std::string& out) mutable {
        const bool isDeclaration = !found && Contains(line, " <? xml version ");
        out.append(isDeclaration ? R"(<?xml version = "1.0"?>)" : line) += '\n';
        return found |= isDeclaration;
    });
}

Status PreprocessHtmlFile(const fs::path& path)
{
    return RepairLines(__PRETTY_FUNCTION__, path, [](std::string_view line, std::string& out) {
        // The caption is left out of the gathered text, but does not cause a replacement by
        // itself. A line with one of the elements does, even if it is closed already.
        if (Contains(line, "Here is the site map:<br>"))
            return false;
        for (const auto& [opening, closing] : EmptyElements)
        {
            if (!Contains(line, opening))
                continue;
            // Any self-closing end in the line counts, and so does the closing tag even without
            // its first bracket.
            const bool isClosed = Contains(line, "/>") || Contains(line, closing.substr(1));
            out.append(line).append(isClosed ? "" : closing) += '\n';
            return true;
        }
        out.append(line) += '\n';
        return false;
    });
}

} // namespace Tav::OpxVistrel
