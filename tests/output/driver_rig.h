#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "output/driver_factory.h"
#include "output/output_file.h"

// A driver made by the factory, writing into memory, with a job that asks for
// nothing.
struct DriverRig {
    struct Host : output::DriverHost {
        void GetCorrectionFactors(double* fx, double* fy) const override { *fx = *fy = 1.0; }
        int total_width() const override { return 0; }
        output::PlotTextFont text_font() const override { return {}; }
    };

    output::MemorySink sink;
    Host host;
    std::unique_ptr<CPlotDriver> driver;

    explicit DriverRig(std::string_view type, int first = 0, int last = 0, int pause = 0) {
        auto made = output::create_driver(type, &sink, &host);
        EXPECT_TRUE(made) << type;
        if (made)
            driver = std::move(*made);
        driver->SetPageRange(first, last);
        driver->SetDeviceOption(pause);
    }
    CPlotDriver* operator->() { return driver.get(); }
    // What was written since the last call.
    std::string take() {
        std::string bytes = sink.bytes();
        sink.clear();
        return bytes;
    }
};
