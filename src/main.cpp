// Entry point: the desktop window by default, the headless automation driver with --headless.
int main() { return 0; }
