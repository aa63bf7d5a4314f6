#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace persistence {

// A key of a record map. The file format tells text keys and numeric keys apart ("12" and 12 are
// different keys), so a key remembers which it is. Only non-empty text and positive numbers can be
// saved; other keys (the empty text, 0, negatives, booleans) may sit in memory but are skipped by a
// save, and the record's own operations refuse them.
class RecordKey {
public:
    enum class Kind { Number, Text, Boolean };  // numbers sort first, so 1..n come out in order

    RecordKey(std::string text) : kind(Kind::Text), str(std::move(text)) {}
    RecordKey(const char* text) : kind(Kind::Text), str(text) {}
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    RecordKey(T n) : kind(Kind::Number), num(static_cast<double>(n)) {}
    // A boolean key is only ever made on purpose, never by a stray conversion.
    RecordKey(bool) = delete;
    static RecordKey boolean(bool b);

    Kind type() const { return kind; }
    bool isText() const { return kind == Kind::Text; }
    bool isNumber() const { return kind == Kind::Number; }
    const std::string& text() const { return str; }
    double number() const { return num; }
    bool flag() const { return num != 0; }

    // Empty when the key can be saved, otherwise the reason it cannot (the texts the log and the
    // errors use).
    std::optional<std::string> invalidReason() const;
    // One link of a key path: ["name"] for text, [3] for a number.
    std::string pathText() const;

    friend bool operator<(const RecordKey& a, const RecordKey& b);
    friend bool operator==(const RecordKey& a, const RecordKey& b);

private:
    RecordKey(Kind k, double n) : kind(k), num(n) {}
    Kind kind;
    double num = 0;
    std::string str;
};

class RecordValue;
using RecordMap = std::map<RecordKey, RecordValue>;

// A value held by a record: text, number (a real), boolean or nested map. Native is something the
// game keeps in memory beside its data (a handle of its own); it is never written to a file.
class RecordValue {
public:
    struct Native {
        std::shared_ptr<void> handle;
        bool operator==(const Native& o) const { return handle == o.handle; }
    };

    RecordValue() : v(RecordMap{}) {}
    RecordValue(std::string s) : v(std::move(s)) {}
    RecordValue(const char* s) : v(std::string(s)) {}
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    RecordValue(T n) : v(static_cast<double>(n)) {}
    RecordValue(bool b) : v(b) {}
    // Any other pointer would silently become a boolean.
    template <class T>
    RecordValue(const T*) = delete;
    RecordValue(RecordMap m) : v(std::move(m)) {}
    RecordValue(Native n) : v(std::move(n)) {}

    bool isText() const { return std::holds_alternative<std::string>(v); }
    bool isNumber() const { return std::holds_alternative<double>(v); }
    bool isBoolean() const { return std::holds_alternative<bool>(v); }
    bool isMap() const { return std::holds_alternative<RecordMap>(v); }
    bool isNative() const { return std::holds_alternative<Native>(v); }

    const std::string* text() const { return std::get_if<std::string>(&v); }
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    const RecordMap* map() const { return std::get_if<RecordMap>(&v); }
    RecordMap* map() { return std::get_if<RecordMap>(&v); }

    // Map access for building nested values: a value that is not a map becomes an empty one first.
    RecordValue& operator[](const RecordKey& key);
    // Lookup without changing anything; null when this is not a map or the key is absent.
    const RecordValue* find(const RecordKey& key) const;

    // How the value reads in a log line.
    std::string describe() const;

    friend bool operator==(const RecordValue& a, const RecordValue& b) { return a.v == b.v; }

private:
    std::variant<std::string, double, bool, RecordMap, Native> v;
};

// The one test, shared by writing and reading, of whether a text reads whole as a number.
std::optional<double> readsAsNumber(const std::string& text);
// The shortest text that reads back as the same number ("12", "0.5").
std::string numberText(double n);

}  // namespace persistence
