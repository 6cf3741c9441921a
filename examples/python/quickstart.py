"""Tavrin from Python in a few lines: read the shipped table of twin planes, invert it with a
bootstrap, print the stress found, write the command line's figure page and plot each
plane's resolved shear stress against its rank.

    python3 examples/python/quickstart.py [--out FOLDER] [--bootstrap N]

Every cell of a notebook can hold one block below as it stands.
"""
import argparse
import pathlib
import sys

import matplotlib

if "ipykernel" not in sys.modules:
    matplotlib.use("Agg")  # files only, outside a notebook
import matplotlib.pyplot as plt

import tavrin

EXAMPLES = pathlib.Path(__file__).resolve().parent.parent

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("."), help="folder of the figures")
parser.add_argument("--bootstrap", type=int, default=200, help="replicates for the cones (default 200)")
args = parser.parse_args([] if "ipykernel" in sys.modules else None)
args.out.mkdir(parents=True, exist_ok=True)

# The table's planes; its PARAMETERS asks for seed 25, the other settings are the defaults.
sample = tavrin.read_table(EXAMPLES / "table-vertical-sigma1" / "twins.csv")
result = tavrin.invert(sample, seed=25, bootstrap=args.bootstrap)

print(f"tavrin {tavrin.__version__}: {len(sample)} planes")
for name in ("sigma1", "sigma2", "sigma3"):
    axis = getattr(result, name)
    cones = result.uncertainty[name]
    print(f"{name}  {axis.trend:6.1f} / {axis.plunge:4.1f}   cone 68% {cones['half_angle_68']:4.1f}  "
          f"95% {cones['half_angle_95']:4.1f} degrees")
r95 = result.uncertainty["R"]["interval_95"]
print(f"R       {result.R:.3f}  (95%: {r95['low']:.3f} to {r95['high']:.3f})")
print(f"misfit  {result.misfit:.4f}   threshold {result.threshold:.4f}")

# The figure page of `tavrin --plot`: stereonet, Mohr circle, shear stress by rank.
page = args.out / "quickstart-page.png"
result.plot(page)

# The planes as a DataFrame: each plane's shear stress against its rank, twinned in red.
planes = result.planes
fig, ax = plt.subplots(figsize=(6, 3.5))
for twinned, colour, label in ((True, "tab:red", "twinned"), (False, "tab:blue", "untwinned")):
    rows = planes[planes["twinned"] == twinned]
    ax.scatter(rows["rank"], rows["shear_stress"], s=8, color=colour, label=label)
ax.axhline(result.threshold, color="black", lw=0.8, ls="--", label="threshold")
ax.set_xlabel("rank (1 = highest resolved shear stress)")
ax.set_ylabel("resolved shear stress (reduced)")
ax.legend(frameon=False)
fig.tight_layout()
shear = args.out / "quickstart-shear.png"
fig.savefig(shear, dpi=120)
print(f"figures: {page} {shear}")

if "ipykernel" in sys.modules:  # in a notebook: show the page and the plot inline
    from IPython.display import Image, display

    display(Image(filename=str(page)))
    plt.show()
