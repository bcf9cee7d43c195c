// What a building on a tile means to the ambient sound mix.
#pragma once

#include "media/z_audio_mix.h"

class Building;

// none for an empty tile.
Ambient_Building ambient_kind(const Building* building);
