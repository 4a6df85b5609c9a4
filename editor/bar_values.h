// The input bars' values in the command state: each bar keeps a plain struct
// of its own type (its fields' texts, its choices), made with the type's
// start values the first time the bar asks for it. A bar adds its values
// without a member in the command state.
#pragma once

#include <memory>
#include <vector>

namespace korvida {

class BarValues {
public:
    BarValues() = default;
    // Move only: a copy would share the values with the original.
    BarValues(const BarValues&) = delete;
    BarValues& operator=(const BarValues&) = delete;
    BarValues(BarValues&&) = default;
    BarValues& operator=(BarValues&&) = default;

    // Made at the first ask, also through a const command state: the
    // values are there from the start, as a member's would be.
    template <typename T>
    T& of() const
    {
        const void* key = key_of<T>();
        for (const Entry& e : entries_)
            if (e.key == key)
                return *static_cast<T*>(e.value.get());
        entries_.push_back({key, std::make_shared<T>(), [](void* v) { *static_cast<T*>(v) = T {}; }});
        return *static_cast<T*>(entries_.back().value.get());
    }

    // Every bar's values back to their start values, in place: the widgets
    // keep their references.
    void restart() const
    {
        for (const Entry& e : entries_)
            e.restart(e.value.get());
    }

private:
    // One address per type, the same in every file.
    template <typename T>
    static const void* key_of()
    {
        static const char key = 0;
        return &key;
    }

    struct Entry {
        const void* key;
        std::shared_ptr<void> value; // deletes as the T it was made as
        void (*restart)(void*);
    };
    mutable std::vector<Entry> entries_;
};

} // namespace korvida
