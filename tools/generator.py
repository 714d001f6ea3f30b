"""What the generators of data/ share: their command line, and for those that own a folder of
data/ (make_models.py: data/models, make_textures.py: data/textures), how it is written and
checked: the folder is written whole, and what no generator writes there is stray; the check
compares it with a fresh generation and lists every difference."""
import argparse
import operator
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def checking(doc, compared):
    """Reads a generator's command line (its --help from `doc`, its docstring): True with
    --check, which compares `compared` ("data/models") with a fresh generation."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help=f"compare {compared} with a fresh generation instead of writing it")
    return parser.parse_args().check


def write_folder(tool, folder, files):
    """Writes files {name: bytes} into data/<folder> and removes the strays."""
    out = os.path.join(DATA, folder)
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    for stray in sorted(set(os.listdir(out)) - set(files)):
        os.remove(os.path.join(out, stray))
        print(f"{tool}: removed data/{folder}/{stray}, which no generator writes")


def check_folder(tool, folder, files, same=operator.eq):
    """Compares data/<folder> with files {name: bytes}, a file there with what the generator
    makes by same(there, made); lists on stderr what is missing, stray or differs, and returns
    the exit code: 1 when anything is."""
    out = os.path.join(DATA, folder)
    have = set(os.listdir(out)) if os.path.isdir(out) else set()
    problems = [f"data/{folder}/{n}: missing (the generator writes it)" for n in sorted(set(files) - have)]
    problems += [f"data/{folder}/{n}: stray (no generator writes it)" for n in sorted(have - set(files))]
    for name in sorted(set(files) & have):
        with open(os.path.join(out, name), "rb") as f:
            if not same(f.read(), files[name]):
                problems.append(f"data/{folder}/{name}: differs from what the generator makes")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{tool}: data/{folder} is not what tools/{tool}.py makes; change the generator and "
              "run it", file=sys.stderr)
        return 1
    return 0
