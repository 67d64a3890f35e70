#pragma once
// A restaurant firm. Only its tuning reader stands here: it copies the firm constants out of
// the tuning resource when the game loads.
class Firm {
public:
    static void load_tuning();
};
