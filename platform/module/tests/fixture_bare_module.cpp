// A module without a resource table whose dependency has one.
extern "C" int FixtureAnswer(void);

extern "C" __attribute__((visibility("default"))) int BareAnswer(void) { return FixtureAnswer() + 1; }
