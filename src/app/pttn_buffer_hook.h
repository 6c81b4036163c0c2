#pragma once
#include <cstdint>

// Gives placed pieces real buffer outlines: registers the buffer builder of
// pieceops with the model, built with this "RightAngleBuffer" preference
// (1 square corners, else side chains). Called at start-up once the settings
// are loaded, and again whenever the preference changes; pieces rebuilt
// afterwards use the new construction.
void InstallPttnBufferBuilder(int32_t right_angle_pref);
