#include "nesting/nest_records.h"

namespace nesting {

void GetNestLevelParams(int32_t level, int32_t& sort_mode, int32_t& candidates, double& key_ratio,
                        double& depth_factor, int32_t& profile_bands, double& pass_factor) {
    static constexpr NestLevelParams kLevels[] = {
        {1, 1, 0.85, 0.5, 1, 0.6},
        {1, 2, 0.85, 0.5, 100, 0.7},
        {1, 8, 0.85, 0.5, 200, 0.6},
    };
    if (level < 0 || level > 2)
        return;
    const NestLevelParams& p = kLevels[level];
    sort_mode = p.sort_mode;
    candidates = p.candidates;
    key_ratio = p.key_ratio;
    depth_factor = p.depth_factor;
    profile_bands = p.profile_bands;
    pass_factor = p.pass_factor;
}

void GetNestLevelParams(int32_t level, NestLevelParams& params) {
    GetNestLevelParams(level, params.sort_mode, params.candidates, params.key_ratio, params.depth_factor,
                       params.profile_bands, params.pass_factor);
}

}  // namespace nesting
