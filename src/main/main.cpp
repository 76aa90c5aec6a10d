// Entry point of notaset: start-up, the command cycle and the end of the run.
int main() { return 0; }
