#include "BatteryHistory/BatteryHistory.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Battery/BatteryFigures.hpp"

namespace quorvane {

std::optional<HistorySample> historySample(const BatteryReading& reading, std::int64_t now) {
    const double charge = chargePercentage(reading);
    if (!plausibleCharge(charge)) return std::nullopt;
    return HistorySample{now, static_cast<float>(charge), recordedPower(signedPowerWatts(reading)), reading.State};
}

bool sampleDue(const HistorySample* last, const HistorySample& next) {
    if (last == nullptr) return true;
    return next.state != last->state || next.time - last->time >= kSampleIntervalSeconds || next.time < last->time;
}

namespace {

constexpr std::string_view kPositionKey = "#";
// More history files than batteries any machine has: an index line past them is broken.
constexpr std::size_t kMostHistoryFiles = 64;

// One line of the index: a file number, a tab, an identity.
std::optional<std::pair<std::size_t, std::string>> indexLine(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) return std::nullopt;
    std::size_t number = 0;
    for (const char c : line.substr(0, tab)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::size_t>(c - '0');
        if (number >= kMostHistoryFiles) return std::nullopt;
    }
    return std::pair{number, std::string(line.substr(tab + 1))};
}

}  // namespace

std::string batteryKey(const BatteryReading& reading, std::size_t position) {
    if (reading.Identity.empty()) {
        std::string key(kPositionKey);
        key.append(std::to_string(position));
        return key;
    }
    std::string key = reading.Identity;
    // The index keeps one identity a line.
    for (char& c : key)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return key;
}

BatteryHistory::BatteryHistory(FileSystem& files, Console& console, std::string upowerFolder)
    : files_(files), console_(console), upower_(files, std::move(upowerFolder)) {}

BatteryHistory::Battery& BatteryHistory::batteryAt(std::size_t battery, std::int64_t now) {
    while (batteries_.size() <= battery)
        batteries_.push_back(
            std::make_unique<Battery>(Battery{HistoryLog(files_, historyFilePath(batteries_.size()))}));
    Battery& found = *batteries_[battery];
    if (!found.log.loaded()) {
        if (Error failed = report(found, found.log.load(now)); failed && !newFailure_) newFailure_ = failed;
        publish(battery);
        ++version_;
    }
    return found;
}

void BatteryHistory::loadIndex() {
    index_.emplace();
    const auto status = files_.status(kHistoryIndexPath);
    if (status.ok() && status.value == FileStatus::Missing) return;
    auto text = files_.readWhole(kHistoryIndexPath);
    if (!text.ok()) {
        // Adding to it would give a second file number to batteries it names.
        indexWritable_ = false;
        console_.out("Erro no índice do histórico da bateria em " + std::string(kHistoryIndexPath) + ": " +
                     *text.error + "\n");
        return;
    }
    std::string_view rest = text.value;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) break;  // a line cut short is not taken
        if (auto entry = indexLine(rest.substr(0, end))) index_->emplace(entry->second, entry->first);
        rest.remove_prefix(end + 1);
    }
}

std::size_t BatteryHistory::fileOf(const std::string& key) {
    std::lock_guard lock(filesMutex_);
    return fileOfLocked(key);
}

std::size_t BatteryHistory::fileOfLocked(const std::string& key) {
    if (key.starts_with(kPositionKey)) return std::stoul(key.substr(kPositionKey.size()));
    if (!index_) loadIndex();
    if (auto found = index_->find(key); found != index_->end()) return found->second;
    std::size_t number = 0;
    while (std::any_of(index_->begin(), index_->end(), [number](const auto& entry) { return entry.second == number; }))
        ++number;
    index_->emplace(key, number);
    if (!indexWritable_) return number;
    if (Error failed = files_.appendTo(kHistoryIndexPath, std::to_string(number) + "\t" + key + "\n")) {
        console_.out("Erro no índice do histórico da bateria em " + std::string(kHistoryIndexPath) + ": " + *failed +
                     "\n");
        indexWritable_ = false;
    }
    return number;
}

// One line when writing starts to fail, not one a minute.
Error BatteryHistory::report(Battery& battery, const Error& failure) {
    const bool starts = failure && !battery.failing;
    if (starts) console_.out("Erro no histórico da bateria em " + battery.log.path() + ": " + *failure + "\n");
    battery.failing = failure.has_value();
    return starts ? failure : std::nullopt;
}

// A copy for the readers, made before their lock is taken: a minute's work of a
// thread that writes, so the reader's lock is held for a pointer's swap only.
void BatteryHistory::publish(std::size_t battery) {
    auto samples = std::make_shared<const std::vector<HistorySample>>(batteries_[battery]->log.samples());
    std::lock_guard lock(publishedMutex_);
    if (published_.size() <= battery) published_.resize(battery + 1);
    published_[battery] = std::move(samples);
}

BatteryHistory::Samples BatteryHistory::published(std::size_t battery) {
    std::lock_guard lock(publishedMutex_);
    return battery < published_.size() ? published_[battery] : nullptr;
}

Error BatteryHistory::observe(const BatteryList& list, std::int64_t now) {
    power_.observe(list, now);
    if (list.error) return std::nullopt;
    std::lock_guard lock(filesMutex_);
    newFailure_.reset();
    bool first = true;
    for (std::size_t position = 0; position < list.readings.size(); ++position) {
        if (!list.readings[position]) continue;
        const auto sample = historySample(*list.readings[position], now);
        if (!sample) continue;
        const std::size_t index = fileOfLocked(batteryKey(*list.readings[position], position));
        if (std::exchange(first, false) && firstFile_.exchange(index) != index) ++version_;
        Battery& battery = batteryAt(index, now);
        const auto& samples = battery.log.samples();
        if (!sampleDue(samples.empty() ? nullptr : &samples.back(), *sample)) continue;
        if (Error failed = report(battery, battery.log.append(*sample, now)); failed && !newFailure_)
            newFailure_ = failed;
        publish(index);
        ++version_;
    }
    return std::exchange(newFailure_, std::nullopt);
}

namespace {

std::vector<HistorySample>::const_iterator firstFrom(const std::vector<HistorySample>& samples, std::int64_t from) {
    return std::lower_bound(samples.begin(), samples.end(), from,
                            [](const HistorySample& s, std::int64_t t) { return s.time < t; });
}

void appendBetween(const std::vector<HistoryPoint>& points, std::int64_t from, std::int64_t until,
                   std::vector<HistoryPoint>& to) {
    for (const HistoryPoint& p : points)
        if (p.time >= from && p.time < until) to.push_back(p);
}

}  // namespace

const HistorySeries& BatteryHistory::earlier(std::int64_t now) {
    if (!earlier_) earlier_ = upower_.read(now);
    return *earlier_;
}

BatteryHistory::Samples BatteryHistory::readerSamples(std::size_t battery, std::int64_t now) {
    Samples shared = published(battery);
    if (!shared) {
        // The file is read by this caller only when no write holds the files: a file
        // that will not answer then delays the graph, not the window.
        std::unique_lock files(filesMutex_, std::try_to_lock);
        if (files.owns_lock()) batteryAt(battery, now);
        shared = published(battery);
    }
    static const Samples kNone = std::make_shared<const std::vector<HistorySample>>();
    return shared ? shared : kNone;
}

HistorySeries BatteryHistory::series(std::size_t battery, std::int64_t from, std::int64_t now) {
    const Samples shared = readerSamples(battery, now);
    const std::vector<HistorySample>& own = *shared;
    HistorySeries series;
    if (battery == 0) {
        std::lock_guard lock(earlierMutex_);
        const HistorySeries& before = earlier(now);
        const std::int64_t ownStart = own.empty() ? std::numeric_limits<std::int64_t>::max() : own.front().time;
        appendBetween(before.charge, from, ownStart, series.charge);
        appendBetween(before.power, from, ownStart, series.power);
    }
    const auto first = firstFrom(own, from);
    series.charge.reserve(series.charge.size() + static_cast<std::size_t>(own.end() - first));
    series.power.reserve(series.power.size() + static_cast<std::size_t>(own.end() - first));
    for (auto s = first; s != own.end(); ++s) {
        series.charge.push_back({s->time, s->charge});
        series.power.push_back({s->time, s->power});
    }
    return series;
}

std::vector<HistorySample> BatteryHistory::samplesSince(std::size_t battery, std::int64_t from, std::int64_t now) {
    const Samples shared = readerSamples(battery, now);
    return {firstFrom(*shared, from), shared->end()};
}

}  // namespace quorvane
