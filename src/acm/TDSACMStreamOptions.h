#pragma once
// How a conversion link opens its codec. NonRealTime asks for the best
// quality rather than speed (the codec's non-real-time mode).

struct TDSACMStreamOptions {
    bool NonRealTime = false;
};
