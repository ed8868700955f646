#pragma once
// Errors are values: an operation that can fail returns its value together with
// the failure's text, and the caller decides whether and how to report it.
#include <optional>
#include <string>
#include <utility>

namespace quorvane {

// The text of a failure; empty optional means success.
using Error = std::optional<std::string>;

template <class T>
struct Result {
    T value{};
    Error error;

    bool ok() const { return !error.has_value(); }

    static Result success(T v) { return Result{std::move(v), std::nullopt}; }
    static Result failure(std::string text, T v = T{}) { return Result{std::move(v), std::move(text)}; }
};

}  // namespace quorvane
