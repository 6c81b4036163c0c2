#pragma once
// The device types a plot setting may name, and the driver of each.
#include <memory>
#include <span>
#include <string_view>

#include "output/plot_driver.h"
#include "platform/result.h"

namespace output {

// Message ids of the output engine (resources/strings/zh/output.txt).
inline constexpr int kMsgUnknownDeviceType = 61801;
inline constexpr int kMsgDriverNotBuilt = 61802;
inline constexpr int kMsgBadPlotSettings = 61803;
inline constexpr int kMsgOutputFailed = 61804;
inline constexpr int kMsgFontFile = 61806;

struct DeviceType {
    std::string_view name;  // as in the plot settings, compared exactly
    double units_per_mm;
    bool cutter;                // an RS274D cutting machine: ".cut" files, no margins
    std::string_view dialect;   // the cutting file's dialect name; empty for plotters
};

// All 48 device type names, plotters first.
std::span<const DeviceType> device_types();
// Exact, case-sensitive match; null for a name that is none of them.
const DeviceType* find_device_type(std::string_view name);

// The driver of a device type, writing to `file` for `job` (neither owned).
// Fails for an unknown name and for a type whose driver this build lacks.
Result<std::unique_ptr<CPlotDriver>> create_driver(std::string_view name, OutputSink* file,
                                                   const DriverHost* job);

}  // namespace output
