/*
 * Turns a map of members into compact JSON text and back. Writing appends to one string through
 * appendObject and appendValue, which call each other for nested values, while keys and string
 * values pass through appendString for escaping. Reading lets nlohmann parse the text, then moves
 * the members into the ordered map. The reader's depth limit also bounds the writer's recursion
 * for data that came from a file.
 */
#include "JsonFiles/JsonObject.hpp"

#include <cstdint>

#include "Shared/Utf8.hpp"

namespace quorvane {
namespace {

constexpr int kMaxNesting = 256;

// Writes the low 16 bits as four lowercase hex digits, highest first: 0x2028 gives 2, 0, 2, 8 from
// the shifts 12, 8, 4 and 0.
void appendUnicodeEscape(std::string& out, std::uint32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

// The escape for a one-byte character, or nullptr when it stands as it is.
const char* shortEscape(char c) {
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '<': return "\\u003c";
        case '>': return "\\u003e";
        case '&': return "\\u0026";
        default: return nullptr;
    }
}

void appendString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = decodeUtf8(text, at).length;
        const char c = text[at];
        // A length of 0 marks a byte that starts no valid sequence. Only that byte is replaced and
        // skipped, so decoding resumes at the very next one.
        if (length == 0) {
            appendUnicodeEscape(out, 0xFFFD);
            at += 1;
            continue;
        }
        if (length == 1) {
            if (const char* escape = shortEscape(c)) {
                out += escape;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                appendUnicodeEscape(out, static_cast<unsigned char>(c));
            } else {
                out.push_back(c);
            }
        } else if (text.substr(at, 3) == "\xE2\x80\xA8") {
            appendUnicodeEscape(out, 0x2028);
        } else if (text.substr(at, 3) == "\xE2\x80\xA9") {
            appendUnicodeEscape(out, 0x2029);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    out.push_back('"');
}

void appendValue(std::string& out, const nlohmann::json& value);

// Entries is either the JsonObject map or nlohmann's items() view; both yield key and value pairs
// to the structured binding.
template <class Entries>
void appendObject(std::string& out, const Entries& entries) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : entries) {
        if (!first) out.push_back(',');
        first = false;
        appendString(out, key);
        out.push_back(':');
        appendValue(out, member);
    }
    out.push_back('}');
}

void appendValue(std::string& out, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string: appendString(out, value.get_ref<const std::string&>()); break;
        // nlohmann keeps object members in a std::map, so they come in byte order here too.
        case nlohmann::json::value_t::object: appendObject(out, value.items()); break;
        case nlohmann::json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                appendValue(out, element);
            }
            out.push_back(']');
            break;
        }
        // Strings never get this far, which matters because dump() by default throws on invalid
        // UTF-8.
        default: out += value.dump(); break;  // numbers, booleans, null
    }
}

}  // namespace

std::string serializeJsonObject(const JsonObject& entries) {
    std::string out;
    appendObject(out, entries);
    return out;
}

std::optional<JsonObject> parseJsonObject(std::string_view content) {
    // The writer recurses into nested values; a file nested deeper than any real
    // data file counts as broken rather than overflowing the stack.
    bool tooDeep = false;
    // Returning false makes nlohmann discard the value, and since the flag stays set, what follows
    // is discarded too.
    auto watchDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxNesting) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json document = nlohmann::json::parse(content, watchDepth, /*allow_exceptions=*/false);
    // The flag needs its own test, because discarding can leave a valid-looking object with parts
    // missing. Broken text yields a discarded value, which is not an object either.
    if (tooDeep || !document.is_object()) return std::nullopt;
    JsonObject entries;
    for (auto member = document.begin(); member != document.end(); ++member)
        entries.emplace(member.key(), std::move(member.value()));
    return entries;
}

}  // namespace quorvane
