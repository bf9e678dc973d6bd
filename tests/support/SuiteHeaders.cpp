// The program that compiles the suites' precompiled headers (cmake/PlimTesting.cmake).
int main()
{
    return 0;
}
