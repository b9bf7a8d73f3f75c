"""The benchmarks' one table, as docs/figures.md carries it: a row a
measurement, each (measurement, figure, beside, ratio)."""


def print_table(rows):
    print("| measurement | figure | beside | ratio |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
