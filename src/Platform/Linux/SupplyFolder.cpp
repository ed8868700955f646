/*
 * Reads the attributes of one power supply folder, relative to an open descriptor of the root
 * folder. The constructor reads the `uevent` listing once and indexes its lines by property
 * through tables built at compile time. Lookups take a value from that index first; text() and
 * extraText() then turn to the attribute's own file, while optionalText() does so only when the
 * listing could not be read. Values are views into the object's own buffers, and one read from a
 * file is kept there for later lookups. integer() and integerOr() build on text().
 */
#include "Platform/Linux/SupplyFolder.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

namespace quorvane {
namespace {

// Attribute file names in the order of SupplyProperty; the uevent key is the same name
// in upper case after POWER_SUPPLY_.
constexpr std::array<std::string_view, kSupplyPropertyCount> kAttributeNames = {
    "type",
    "scope",
    "present",
    "online",
    "status",
    "capacity_level",
    "energy_now",
    "energy_full",
    "energy_full_design",
    "power_now",
    "charge_now",
    "charge_full",
    "charge_full_design",
    "current_now",
    "voltage_now",
    "voltage_min_design",
    "cycle_count",
    "manufacturer",
    "model_name",
    "technology",
    "charge_control_end_threshold",
    "power_avg",
    "current_avg",
    "energy_avg",
    "charge_avg",
    "voltage_avg",
};
// A name missing at the end would leave an empty view, which this catches. It cannot notice two
// names in the wrong order.
static_assert(std::ranges::none_of(kAttributeNames, &std::string_view::empty),
              "every SupplyProperty up to the last has an attribute name");

constexpr std::string_view kPropertyPrefix = "POWER_SUPPLY_";

std::string_view attributeName(SupplyProperty property) { return kAttributeNames[static_cast<std::size_t>(property)]; }

// Cuts line ends only at the back, and gives an empty view for blank text: " 42 \n" becomes "42".
std::string_view trimmed(std::string_view view) {
    const auto end = view.find_last_not_of(" \t\r\n");
    view = end == std::string_view::npos ? std::string_view() : view.substr(0, end + 1);
    const auto begin = view.find_first_not_of(" \t");
    return begin == std::string_view::npos ? std::string_view() : view.substr(begin);
}

constexpr char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The uevent keys: the attribute names in upper case ("ENERGY_NOW" for "energy_now").
struct UeventKeys {
    // The longest name, charge_control_end_threshold, takes 28 of the 32 characters. One that
    // overran the row would not compile, because the table is built in a constant expression.
    std::array<std::array<char, 32>, kSupplyPropertyCount> text{};
    std::array<std::size_t, kSupplyPropertyCount> size{};
    constexpr UeventKeys() {
        for (std::size_t i = 0; i < kSupplyPropertyCount; ++i) {
            size[i] = kAttributeNames[i].size();
            for (std::size_t c = 0; c < size[i]; ++c) text[i][c] = upperCase(kAttributeNames[i][c]);
        }
    }
    constexpr std::string_view operator[](std::size_t i) const { return {text[i].data(), size[i]}; }
};
constexpr UeventKeys kUeventKeys;

// An open-addressing table from uevent key to property: most lines of a uevent find their
// slot, or an empty one, at the first probe.
constexpr std::size_t kSlots = 64;
// Cannot be mistaken for a property, whose indexes end at 25.
constexpr std::uint8_t kEmptySlot = 0xFF;

// The key must not be empty, as its first and last characters are read. "TYPE" gives 4 * 31 + 84 *
// 7 + 69 = 781, and 781 % 64 is slot 13.
constexpr std::size_t slotOf(std::string_view key) {
    return (key.size() * 31 + static_cast<unsigned char>(key.front()) * 7 + static_cast<unsigned char>(key.back())) %
           kSlots;
}

struct KeyTable {
    std::array<std::uint8_t, kSlots> property{};
    constexpr KeyTable() {
        property.fill(kEmptySlot);
        for (std::size_t i = 0; i < kSupplyPropertyCount; ++i) {
            // A taken slot sends the key on to the next free one: MODEL_NAME and
            // VOLTAGE_MIN_DESIGN both hash to 22, so MODEL_NAME, placed later, lands in 23.
            std::size_t slot = slotOf(kUeventKeys[i]);
            while (property[slot] != kEmptySlot) slot = (slot + 1) % kSlots;
            property[slot] = static_cast<std::uint8_t>(i);
        }
    }
};
constexpr KeyTable kKeyTable;

std::optional<std::size_t> propertyIndex(std::string_view key) {
    if (key.empty()) return std::nullopt;
    // Ends for unknown keys because 26 properties leave empty slots among the 64. It must step
    // just as KeyTable does when filling.
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) % kSlots) {
        const std::uint8_t property = kKeyTable.property[slot];
        if (property == kEmptySlot) return std::nullopt;
        // The whole key is compared, since different keys of the same length, first and last
        // letter share a slot.
        if (kUeventKeys[property] == key) return property;
    }
}

// "name/attribute" as a C string in `out`; false when it does not fit.
bool relativePath(std::string_view name, std::string_view attribute, char (&out)[NAME_MAX + 64]) {
    // The 1 is for the slash, and `>=` keeps room for the closing NUL.
    if (name.size() + 1 + attribute.size() >= sizeof out) return false;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '/';
    std::memcpy(out + name.size() + 1, attribute.data(), attribute.size());
    out[name.size() + 1 + attribute.size()] = '\0';
    return true;
}

// Reads the file (sysfs attributes are at most a page) into `buffer`; the length or the
// failing step ("open"/"read") with errno.
struct FileRead {
    // Negative only on failure; 0 is an empty file that was read successfully.
    ssize_t length = -1;
    const char* failedStep = nullptr;
    int error = 0;
};
FileRead readFile(int rootFd, const char* relative, char* buffer, std::size_t capacity) {
    const int fd = ::openat(rootFd, relative, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {-1, "open", errno};
    ssize_t length = 0;
    do {
        length = ::read(fd, buffer, capacity);
    } while (length < 0 && errno == EINTR);
    // Saved before close, which may change errno.
    const int readError = errno;
    ::close(fd);
    if (length < 0) return {-1, "read", readError};
    return {length, nullptr, 0};
}

}  // namespace

SupplyFolder::SupplyFolder(int rootFd, std::string_view root, std::string_view name)
    : rootFd_(rootFd), root_(root), name_(name) {
    char relative[NAME_MAX + 64];
    // Failing to build the path or read the listing is no error here: `hasUevent_` stays false and
    // lookups go to the single files.
    if (!relativePath(name_, "uevent", relative)) return;
    const FileRead uevent = readFile(rootFd_, relative, uevent_, sizeof uevent_);
    if (uevent.length < 0) return;
    hasUevent_ = true;
    indexUevent(std::string_view(uevent_, static_cast<std::size_t>(uevent.length)));
}

// One pass over the listing's lines; the first line naming a property wins.
void SupplyFolder::indexUevent(std::string_view rest) {
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        // A last line without a newline works too: the position is then npos, and substr takes all
        // that is left.
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (line.substr(0, kPropertyPrefix.size()) != kPropertyPrefix) continue;
        line.remove_prefix(kPropertyPrefix.size());
        // Splits at the first equals sign, so a value may contain others.
        // "POWER_SUPPLY_STATUS=Full" gives the key "STATUS" and the value "Full".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto index = propertyIndex(line.substr(0, equals));
        if (index && !values_[*index]) values_[*index] = trimmed(line.substr(equals + 1));
    }
}

std::string SupplyFolder::failure(const char* what, SupplyProperty property, std::string_view detail) const {
    std::string text(what);
    text.append(" ").append(root_).append("/").append(name_).append("/").append(attributeName(property));
    return text.append(": ").append(detail);
}

// The attribute's own file, kept in the spill buffer for the rest of the call.
SupplyFolder::OwnFile SupplyFolder::readOwnFile(SupplyProperty property) {
    char relative[NAME_MAX + 64];
    if (!relativePath(name_, attributeName(property), relative)) return {{}, "open", ENAMETOOLONG};
    // Read here first, so that only the trimmed value takes up spill space.
    char buffer[4096];
    const FileRead file = readFile(rootFd_, relative, buffer, sizeof buffer);
    if (file.length < 0) {
        lacking_[static_cast<std::size_t>(property)] = file.error == ENOENT;
        return {{}, file.failedStep, file.error};
    }
    const std::string_view value = trimmed(std::string_view(buffer, static_cast<std::size_t>(file.length)));
    // Spill space is only ever added to, never reused, because views handed out earlier point into
    // it.
    if (value.size() > sizeof spill_ - spillUsed_) return {{}, "read", EFBIG};
    char* kept = spill_ + spillUsed_;
    std::memcpy(kept, value.data(), value.size());
    spillUsed_ += value.size();
    auto& known = values_[static_cast<std::size_t>(property)];
    // Later lookups of this property find the value here and do not read the file again. Failures
    // are not kept, so those are tried again.
    known = std::string_view(kept, value.size());
    return {known, nullptr, 0};
}

Result<std::string_view> SupplyFolder::text(SupplyProperty property) {
    if (const auto& known = values_[static_cast<std::size_t>(property)])
        return Result<std::string_view>::success(*known);
    const OwnFile file = readOwnFile(property);
    if (file.value) return Result<std::string_view>::success(*file.value);
    return Result<std::string_view>::failure(
        failure(file.failedStep, property, std::generic_category().message(file.error)));
}

std::optional<std::string_view> SupplyFolder::optionalText(SupplyProperty property) {
    // When the listing was read, a property it lacks is taken as absent without opening a file.
    if (hasUevent_) return values_[static_cast<std::size_t>(property)];
    return extraText(property);
}

// Tries the attribute's file even when the listing was read but lacks the property; the reason for
// a failure is dropped.
std::optional<std::string_view> SupplyFolder::extraText(SupplyProperty property) {
    if (const auto& known = values_[static_cast<std::size_t>(property)]) return known;
    return readOwnFile(property).value;
}

Result<std::int64_t> SupplyFolder::integer(SupplyProperty property) {
    const auto value = text(property);
    if (!value.ok()) return Result<std::int64_t>::failure(*value.error);
    std::int64_t number = 0;
    const char* first = value.value.data();
    const char* last = first + value.value.size();
    const auto [end, code] = std::from_chars(first, last, number);
    // The whole text must be one number: "42 mA", an empty value and one too large for 64 bits all
    // fail. A leading minus is accepted, a plus is not.
    if (code != std::errc() || end != last || first == last)
        return Result<std::int64_t>::failure(
            failure("parse", property, "invalid number \"" + std::string(value.value) + "\""));
    return Result<std::int64_t>::success(number);
}

Result<std::int64_t> SupplyFolder::integerOr(SupplyProperty preferred, SupplyProperty standIn) {
    auto value = integer(preferred);
    // lacks() means something only after integer() has tried the file. A preferred value that
    // exists but is unreadable or malformed keeps its own error and is not replaced.
    if (value.ok() || !lacks(preferred)) return value;
    auto other = integer(standIn);
    // When neither file exists, the error names the preferred property.
    return other.ok() || !lacks(standIn) ? other : value;
}

// Also false for a property whose file has not been tried yet.
bool SupplyFolder::lacks(SupplyProperty property) const { return lacking_[static_cast<std::size_t>(property)]; }

}  // namespace quorvane
