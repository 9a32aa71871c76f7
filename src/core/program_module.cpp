/*
 * Opens a shared object beside the executable and turns a list of entry names into addresses, all
 * of them or a failure.
 */
#include "program_module.hpp"

#include <dlfcn.h>

#include <string>

#include "program_folder.hpp"

namespace ostrel {

Result<std::vector<void*>> LoadProgramModule(const char* fileName, const char* description,
                                             std::initializer_list<const char*> entries) {
    const std::string path = ExecutableFolder() + fileName;
    // RTLD_NOW binds undefined functions at once, so a missing one fails here with a reason and
    // not at some later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        return Failure{"", 0, std::string(description) + " could not be loaded: " + (reason != nullptr ? reason : path)};
    }
    std::vector<void*> addresses;
    for (const char* entry : entries) {
        void* address = dlsym(handle, entry);
        if (address == nullptr) return Failure{"", 0, std::string(description) + " " + path + " is not Ostrel's"};
        addresses.push_back(address);
    }
    return addresses;
}

}  // namespace ostrel
