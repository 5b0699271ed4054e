// An end-to-end test with the name of a unit test.
TEST_F(Runner, StartsOnce) {}
