"""What the tests of the scripts share: one check of a script's (status, output) that shows
both sides when they differ."""


def check(case, got, expected):
    if got != expected:
        print(f"{case}:\n--- expected\n{expected!r}\n--- got\n{got!r}")
        return False
    return True
