// Makes a folder the program's own folder and the working folder for the length of a test,
// as a program started from there has them; both are put back when it ends.
#pragma once

#include <filesystem>
#include <string>

#include "console/runtime.h"

namespace testing_support {

class ProgramFolder {
public:
    ProgramFolder(const std::filesystem::path& folder, const std::string& name)
        : old_cwd_(std::filesystem::current_path()),
          old_folder_(con::program_folder()),
          old_name_(con::program_name()) {
        std::filesystem::current_path(folder);
        con::set_program_path(folder.string(), name);
    }
    ~ProgramFolder() {
        con::set_program_path(old_folder_, old_name_);
        std::filesystem::current_path(old_cwd_);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    std::filesystem::path old_cwd_;
    std::string old_folder_, old_name_;
};

}  // namespace testing_support
