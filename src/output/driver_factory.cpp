#include "output/driver_factory.h"

#include <algorithm>
#include <array>
#include <string>

#include "output/drivers/plot_drv_dmpl.h"
#include "output/drivers/plot_drv_hpgl.h"
#include "output/drivers/plot_drv_hpgl2.h"
#include "output/drivers/plot_drv_other.h"
#include "output/drivers/plot_drv_vx_gl.h"

namespace output {

namespace {

constexpr double kMil = 1000.0 / 25.4;
constexpr double kTenthMil = 100.0 / 25.4;

constexpr std::array<DeviceType, 48> kDeviceTypes{{
    {"HPGL/2", 40, false, {}},
    {"HPGL/2_1PAGE", 40, false, {}},
    {"HPGL/2_PROJET", 40, false, {}},
    {"HPGL/2_STREAMJET", 40, false, {}},
    {"HPGL_LL_FRPG", 40, false, {}},
    {"HPGL_CT_FRPG", 40, false, {}},
    {"HPGL_VXQ", 40, false, {}},
    {"HPGL_VXP", 40, false, {}},
    {"HPGL_LIYU", 40, false, {}},
    {"HPGL_LINGQI", 40, false, {}},
    {"DMPL", 40, false, {}},
    {"DMPL_DOT", 40, false, {}},
    {"DMPL_PCUT", 40, false, {}},
    {"DMPL_SNARTRAC_IS", 40, false, {}},
    {"DMPL_IS110_CUTTER", 40, false, {}},
    {"HPGL_AOKE", 40, false, {}},
    {"HPGL_KERI", 40, false, {}},
    {"HPGL_LITU", 40, false, {}},
    {"HPGL_GRAPHTEC", 40, false, {}},
    {"HPGL_GRAPHTEC_NEW", 40, false, {}},
    {"HPGL_MIMAKI", 40, false, {}},
    {"HPGL_EVOLUTION", 40, false, {}},
    {"HPGL_SB", 40, false, {}},
    {"HPGL_VX", 40, false, {}},
    {"HPGL_VX1", 40, false, {}},
    {"HPGL_VX_MJ", 40, false, {}},
    {"HPGL_VX_GL", 40, false, {}},
    {"HPGL_ASC_137A", 40, false, {}},
    {"HPGL_LL", kMil, false, {}},
    {"HPGL_CT", kMil, false, {}},
    {"DMPL_ZLL", kMil, false, {}},
    {"ACCUPLOT", kMil, false, {}},
    {"DMPL_SB", kMil, false, {}},
    {"HPGL_MUTOH", kMil, false, {}},
    {"FLYPEN", 10, false, {}},
    {"TRACEFLYPEN", 10, false, {}},
    {"WILD", 100, false, {}},
    {"TAC_RS274D", 10, true, "TAC"},
    {"VX_RS274D", 10, true, "VX"},
    {"PCAM_RS274D", 10, true, "PCAM"},
    {"KURIS_RS274D", 10, true, "KURIS"},
    {"GGT_RS274D", kTenthMil, true, "GGT"},
    {"GGT_XLC7000_RS274D", 10, true, "GGT_XLC7000"},
    {"LCT_RS274D", kTenthMil, true, "GGT"},
    {"LCT_V5000_RS274D", 100, true, "Vector5000"},
    {"OROX_RS274D", kTenthMil, true, "GGT"},
    {"ASSYST_RS274D", 240.0 / 61, true, "ASSYST"},
    {"YMK_RS274D", 10, true, "YMK"},
}};

template <typename Driver>
std::unique_ptr<CPlotDriver> make(OutputSink* file, const DriverHost* job) {
    return std::make_unique<Driver>(file, job);
}

using Maker = std::unique_ptr<CPlotDriver> (*)(OutputSink*, const DriverHost*);

struct Builder {
    std::string_view name;
    Maker maker;
};

// The drivers this build has; the other device types are known but refused.
constexpr std::array<Builder, 37> kBuilders{{
    {"HPGL_VX_MJ", make<CPlotDrv_HPGL_VX_MJ>},
    {"HPGL_VX", make<CPlotDrv_HPGL_VX>},
    {"HPGL_VX1", make<CPlotDrv_HPGL_VX>},
    {"HPGL_VXP", make<CPlotDrv_HPGL_VXP>},
    {"HPGL_VXQ", make<CPlotDrv_HPGL_VXQ>},
    {"HPGL_LL", make<CPlotDrv_HPGL_LL>},
    {"HPGL_CT", make<CPlotDrv_HPGL_CT>},
    {"HPGL_LL_FRPG", make<CPlotDrv_HPGL_LL_FRPG>},
    {"HPGL_CT_FRPG", make<CPlotDrv_HPGL_CT_FRPG>},
    {"HPGL_LIYU", make<CPlotDrv_HPGL_LIYU>},
    {"HPGL_SB", make<CPlotDrv_HPGL_SB>},
    {"HPGL_LINGQI", make<CPlotDrv_HPGL_LINGQI>},
    {"HPGL_EVOLUTION", make<CPlotDrv_HPGL_EVOLUTION>},
    {"HPGL_AOKE", make<CPlotDrv_HPGL_AOKE>},
    {"HPGL_KERI", make<CPlotDrv_HPGL_AOKE>},
    {"HPGL_LITU", make<CPlotDrv_HPGL_LITU>},
    {"HPGL_ASC_137A", make<CPlotDrv_HPGL_ASC_137A>},
    {"HPGL_GRAPHTEC", make<CPlotDrv_HPGL_GRAPHTEC>},
    {"HPGL_GRAPHTEC_NEW", make<CPlotDrv_HPGL_GRAPHTEC_NEW>},
    {"HPGL_MIMAKI", make<CPlotDrv_HPGL_MIMAKI>},
    {"HPGL_MUTOH", make<CPlotDrv_HPGL_MUTOH>},
    {"HPGL_VX_GL", make<CPlotDrv_HPGL_VX_GL>},
    {"HPGL/2", make<CPlotDrv_HPGL2>},
    {"HPGL/2_1PAGE", make<CPlotDrv_HPGL2>},
    {"HPGL/2_PROJET", make<CPlotDrv_HPGL2_PROJET>},
    {"HPGL/2_STREAMJET", make<CPlotDrv_HPGL2_STREAMJET>},
    {"DMPL", make<CPlotDrv_DMPL>},
    {"DMPL_DOT", make<CPlotDrv_DMPL_DOT>},
    {"DMPL_SB", make<CPlotDrv_DMPL_SB>},
    {"DMPL_PCUT", make<CPlotDrv_DMPL_PCUT>},
    {"DMPL_ZLL", make<CPlotDrv_DMPL_ZLL>},
    {"DMPL_SNARTRAC_IS", make<CPlotDrv_DMPL_SNARTRAC_IS>},
    {"DMPL_IS110_CUTTER", make<CPlotDrv_DMPL_IS110_CUTTER>},
    {"WILD", make<CPlotDrv_WILD>},
    {"TRACEFLYPEN", make<CPlotDrv_TRACEFLYPEN>},
    {"FLYPEN", make<CPlotDrv_FLYPEN>},
    {"ACCUPLOT", make<CPlotDrv_ACCUPLOT>},
}};

}  // namespace

std::span<const DeviceType> device_types() { return kDeviceTypes; }

const DeviceType* find_device_type(std::string_view name) {
    const auto it = std::find_if(kDeviceTypes.begin(), kDeviceTypes.end(),
                                 [&](const DeviceType& t) { return t.name == name; });
    return it == kDeviceTypes.end() ? nullptr : &*it;
}

Result<std::unique_ptr<CPlotDriver>> create_driver(std::string_view name, OutputSink* file,
                                                   const DriverHost* job) {
    if (!find_device_type(name))
        return Status::error(kMsgUnknownDeviceType, std::string(name));
    for (const Builder& b : kBuilders) {
        if (b.name == name)
            return b.maker(file, job);
    }
    return Status::error(kMsgDriverNotBuilt, std::string(name));
}

}  // namespace output
