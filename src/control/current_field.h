// A name for one field of whichever record is current: it reads and writes
// that record's field, so that making another record current is all a switch
// needs to do.  It cannot be copied, so `auto x = cursor` does not compile
// into a name that follows the next switch.
#pragma once
#include <type_traits>
#include <utility>

template <typename Record, Record& (*Current)(), auto Member>
class CurrentField {
public:
    using Value = std::remove_reference_t<decltype(std::declval<Record&>().*Member)>;

    constexpr CurrentField() = default;
    CurrentField(const CurrentField&) = delete;
    CurrentField& operator=(const CurrentField&) = delete;

    operator Value&() const { return Current().*Member; }
    Value& get() const { return Current().*Member; }

    template <typename V>
        requires std::is_scalar_v<Value>
    Value& operator=(V v) const { return get() = static_cast<Value>(v); }
    template <typename V>
        requires std::is_scalar_v<Value>
    Value& operator+=(V v) const { return get() = static_cast<Value>(get() + v); }
    template <typename V>
        requires std::is_scalar_v<Value>
    Value& operator-=(V v) const { return get() = static_cast<Value>(get() - v); }
    Value& operator++() const requires std::is_scalar_v<Value> { return ++get(); }
    Value& operator--() const requires std::is_scalar_v<Value> { return --get(); }
    auto operator++(int) const requires std::is_scalar_v<Value> { return get()++; }
    auto operator--(int) const requires std::is_scalar_v<Value> { return get()--; }
};
