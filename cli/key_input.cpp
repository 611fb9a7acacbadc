/*
 * Turns the key sources of one invocation into one list of key indices, in command-line order,
 * before anything is pressed. Arguments are split on blanks and each token is looked up. Files, or
 * standard input for "-", are read whole up to a size limit and then parsed line by line. position
 * counts keys from 1 across all sources, so an error names the token's place in the whole
 * sequence. The first unknown token or unreadable file ends collection with that one message.
 */
#include "cli/key_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/key_tokens.h"
#include "storage/atomic_file.h"

namespace vexlo::cli {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads a whole keys file: regular files, pipes and standard input alike,
// never more than the limit.
bool ReadKeysFile(const std::string& name, std::string& data, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> owned;
    // For "-" standard input is read and never closed here; owned holds only a file this function
    // opened, and FileCloser closes it on every return path.
    std::FILE* file = stdin;
    if (name != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            error = "cannot read keys file '" + Printable(name) + "': it is a folder";
            return false;
        }
        owned.reset(std::fopen(name.c_str(), "rb"));
        if (!owned) {
            error = "cannot read keys file: " + FileErrorText(name, errno);
            return false;
        }
        file = owned.get();
    }
    data.clear();
    char buffer[16384];
    for (;;) {
        // A short read ends the loop, whether it came from end of file or from an error, and
        // ferror tells the two apart. The size is checked after each append, so at most one buffer
        // beyond the limit is held before the refusal.
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        data.append(buffer, n);
        if (data.size() > kMaxKeysFileBytes) {
            error = "keys file '" + Printable(name) + "' is larger than " +
                    std::to_string(kMaxKeysFileBytes >> 20) + " MiB";
            return false;
        }
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file)) {
        error = "cannot read keys file '" + Printable(name) + "'";
        return false;
    }
    return true;
}

std::string UnknownKey(const std::string& token, int position) {
    return "unknown key '" + Printable(token) + "' at position " + std::to_string(position);
}

}  // namespace

KeyInput CollectKeys(const std::vector<KeySource>& sources) {
    KeyInput result;
    int position = 1;
    for (const KeySource& source : sources) {
        if (source.kind == KeySource::kArgument) {
            // An argument may hold several tokens separated by blanks. No
            // comments here: a "#" that reaches the tool is a wrong key.
            const std::string_view text = source.text;
            size_t i = 0;
            while (i < text.size()) {
                if (std::isspace(static_cast<unsigned char>(text[i]))) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
                const std::string token(text.substr(i, end - i));
                const auto key = KeyFromToken(token);
                if (!key) {
                    result.status = KeyInput::kUsageError;
                    result.message = UnknownKey(token, position);
                    return result;
                }
                result.keys.push_back(*key);
                ++position;
                i = end;
            }
            continue;
        }

        std::string data;
        std::string error;
        if (!ReadKeysFile(source.text, data, error)) {
            result.status = KeyInput::kFileError;
            result.message = error;
            return result;
        }
        // Line by line, so that a wrong token can be placed by its line.
        int lineNumber = 1;
        size_t start = 0;
        // The <= lets the text after the last newline be parsed too; a file ending in a newline
        // gives one empty last line, and an empty file gives a single empty line. When end reaches
        // data.size(), start becomes size + 1 and the loop ends.
        while (start <= data.size()) {
            size_t end = data.find('\n', start);
            if (end == std::string::npos) end = data.size();
            const std::string_view line = std::string_view(data).substr(start, end - start);
            const size_t before = result.keys.size();
            KeyTokenError tokenError;
            // Given the running position, ParseKeyTokens can report an error at the token's place
            // among all keys; the number of keys it appended then advances position for the next
            // line.
            if (!ParseKeyTokens(line, result.keys, &tokenError, position)) {
                result.status = KeyInput::kUsageError;
                result.message = UnknownKey(tokenError.token, tokenError.position) + " (" +
                                 Printable(source.text == "-" ? "standard input" : source.text) + ", line " +
                                 std::to_string(lineNumber) + ")";
                return result;
            }
            position += static_cast<int>(result.keys.size() - before);
            ++lineNumber;
            start = end + 1;
        }
    }
    return result;
}

}  // namespace vexlo::cli
