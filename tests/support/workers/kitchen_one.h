// What the kitchen workers set up first: a station of kitchen 1 (codes 1-5, the ".KIT"
// file) working in PROGRAM_FOLDER on the store STORE of DATA_FOLDER.
#pragma once

#include <filesystem>
#include <string>

#include "common/shared.h"
#include "kitchen/state.h"

namespace kitchen_worker {

// Moves into the program folder; the data folder as DataPath wants it (absolute, with "/").
inline std::string EnterProgramFolder(const char* program_folder, const char* data_folder) {
    std::filesystem::current_path(program_folder);
    return std::filesystem::absolute(data_folder).string() + "/";
}

// Inside the program run: the data folder, the store and kitchen 1.
inline void SetUpKitchenOne(const std::string& data, const std::string& store) {
    auto& sh = common::shared();
    sh.DataPath = data;
    sh.DataFileName = store;
    auto& st = kitchen::state();
    st.TransferExtension = ".KIT";
    st.KitchenCodeRange = {1, 5};
}

}  // namespace kitchen_worker
