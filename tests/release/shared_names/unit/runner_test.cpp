// A unit test whose name an end-to-end test also has.
TEST_F(Runner, StartsOnce) {}
TEST(Runner, Other) {}
