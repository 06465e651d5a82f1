#pragma once
// A shared library opened while the program runs, for libraries that only
// some runs need: linked in, each would add its loading to every start.

#include <initializer_list>
#include <string>

namespace lumbrix {

class TmoxSharedLibrary {
public:
    // Opens the first of `names` (file names the system's loader searches
    // for) that loads; none open when no name does.
    explicit TmoxSharedLibrary(std::initializer_list<const char*> names);
    ~TmoxSharedLibrary();

    TmoxSharedLibrary(const TmoxSharedLibrary&) = delete;
    TmoxSharedLibrary& operator=(const TmoxSharedLibrary&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    // Why the library or the last symbol asked for could not be had.
    const std::string& Error() const { return error_; }

    // The function `name` into `function`; false, with Error set, when the
    // library is not open or lacks it.
    template <typename TFunction> bool Bind(TFunction*& function, const char* name) {
        function = reinterpret_cast<TFunction*>(Symbol(name));
        return function != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

} // namespace lumbrix
