// Whether every objective of the running mission holds: the victory's test without the guide, which
// the guide's last page waits for.
#pragma once

class Game;

// False for a game outside the running map and for a mission without objectives.
bool mission_objectives_met(const Game& game);
