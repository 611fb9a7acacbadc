/*
 * Formats and recognises the failure texts of kUserMessages. Fill walks a row's pattern and puts
 * the arguments in the markers' places, in order. Match splits a pattern into the literal pieces
 * between its markers, checks that a text starts and ends with the outer pieces, and takes the
 * arguments out from the right. MatchUserMessage tries the rows in table order and returns the
 * first that fits. IsArgumentAt is the single rule for what counts as a marker, so filling and
 * matching agree.
 */
#include "storage/user_messages.h"

namespace vexlo {

namespace {

bool IsArgumentAt(std::string_view pattern, std::size_t i) {
    // A marker is '%' followed by 's' or 'd'; a '%' at the very end or before any other letter
    // stays literal text.
    return pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd');
}

// The literal pieces between the arguments: one more than there are
// arguments ("%s was not found." -> "", " was not found.").
std::vector<std::string_view> Pieces(std::string_view pattern) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (!IsArgumentAt(pattern, i)) continue;
        pieces.push_back(pattern.substr(start, i - start));
        // Skip both characters of the marker; the ++i below together with the loop's ++i steps
        // past the letter.
        start = i + 2;
        ++i;
    }
    // The text after the last marker, empty when the pattern ends in one.
    pieces.push_back(pattern.substr(start));
    return pieces;
}

std::optional<std::vector<std::string>> Match(std::string_view pattern, std::string_view text) {
    const std::vector<std::string_view> pieces = Pieces(pattern);
    const std::string_view head = pieces.front();
    const std::string_view tail = pieces.back();
    // A row without markers matches only the identical text, with no arguments.
    if (pieces.size() == 1) {
        if (text != head) return std::nullopt;
        return std::vector<std::string>{};
    }
    // Head and tail must both fit without overlapping: "%s is not a file." against " is not a
    // file." gives head "", tail " is not a file." and an empty body, so one empty argument.
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail))
        return std::nullopt;
    std::string_view body = text.substr(head.size(), text.size() - head.size() - tail.size());
    // From the right: each separator at its last place in what is left.
    std::vector<std::string> args(pieces.size() - 1);
    // Only the inner pieces are separators. With two pieces k starts at 0 and the loop does not
    // run; for "%s; it was kept as %s" the last "; it was kept as " splits the body into args[0]
    // and args[1].
    for (std::size_t k = pieces.size() - 2; k >= 1; --k) {
        const std::size_t at = body.rfind(pieces[k]);
        if (at == std::string_view::npos) return std::nullopt;
        args[k] = std::string(body.substr(at + pieces[k].size()));
        body = body.substr(0, at);
    }
    args[0] = std::string(body);
    return args;
}

template <typename Args>
std::string Fill(UserMessage id, const Args& args) {
    const std::string_view pattern = UserMessagePattern(id);
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (IsArgumentAt(pattern, i)) {
            // Missing arguments leave their marker out; extra arguments are ignored.
            if (next != args.end()) out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::string UserMessageText(UserMessage id, std::initializer_list<std::string_view> args) { return Fill(id, args); }

std::string UserMessageText(UserMessage id, const std::vector<std::string>& args) { return Fill(id, args); }

std::optional<MatchedUserMessage> MatchUserMessage(std::string_view text) {
    // Rows are tried in kUserMessages order and the first match wins, even if a later row would
    // also fit.
    for (const UserMessageForm& form : kUserMessages)
        if (auto args = Match(form.pattern, text)) return MatchedUserMessage{form.id, std::move(*args)};
    return std::nullopt;
}

}  // namespace vexlo
