// WagonType: what a wagon model does when it breaks apart (plain pieces, a large blast, live bomblets or
// coins).
#pragma once

enum class WagonType : int { NORMAL = 0, BOMB = 1, CLUSTER_BOMB = 2, COIN = 3 };
