// A unit test whose file holds a suite named after another file beside its own.
TEST(ConnectionBuffer, ReadFailures) {}
TEST_F(buffer_test, WriteFailures) {}
