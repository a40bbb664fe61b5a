// The same static name in another file counts again.
static void unlabelled(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k)
{
    (void)(a + b + c + d + e + f + g + h + i + j + k);
}
