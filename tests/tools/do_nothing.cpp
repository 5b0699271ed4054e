// A Windows program that starts and ends at once with status 0: the benchmark's floor for the
// cost of a process start, and a calculation or final program that takes no time.
int main() { return 0; }
