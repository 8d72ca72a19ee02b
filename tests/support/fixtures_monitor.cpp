/*
 * Lays out DOVRANE.DAT from records 1-22 of the spec, each cut or blank-padded to 80 bytes. The
 * whole is then cut or zero-padded to spec.length and written to a host path.
 */
#include "support/fixtures_monitor.h"

#include "support/fixtures.h"

namespace testing_support {

std::string monitor_settings_bytes(const MonitorSettingsImage& spec) {
    std::string bytes;
    for (int r = 1; r <= 22; ++r) {
        std::string record = spec.records[static_cast<size_t>(r)].substr(0, 80);
        record.resize(80, ' ');
        bytes += record;
    }
    bytes.resize(static_cast<size_t>(spec.length), '\0');
    return bytes;
}

void write_monitor_settings(const std::string& path, const MonitorSettingsImage& spec) {
    write_file(path, monitor_settings_bytes(spec));
}

}  // namespace testing_support
