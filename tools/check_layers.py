#!/usr/bin/env python3
"""Checks the direction of the game's layers from the includes of src/.

Each folder of src/game/ may include the engine's public headers and the game folders listed
before it in LAYERS (and common.h); nothing in src/game/ includes a platform library's header.
Prints every include that breaks the rule and exits 1; exits 0 when there is none.
"""
import pathlib
import re
import sys

# Lowest first: a folder may include the folders before it (the README's Design section argues the order).
LAYERS = ["data", "services", "ui", "combat", "flow", "shell", "sniper", "setpieces", "progression", "bot"]
# Headers that belong to the engine's modules only.
PLATFORM = re.compile(r"^(SDL|SDL2/|GL/|GLES|EGL/|epoxy/|bullet/|bt[A-Z]|Bullet|LinearMath/|AL/|sqlite3|stb_)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def check(root: pathlib.Path) -> list[str]:
    problems = []
    game = root / "src" / "game"
    for path in sorted(game.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(game)
        folder = rel.parts[0] if len(rel.parts) > 1 else None
        if folder is not None and folder not in LAYERS:
            problems.append(f"{path.relative_to(root)}: the folder {folder}/ is not in the list of layers")
            continue
        rank = LAYERS.index(folder) if folder else -1
        for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(2)
            where = f"{path.relative_to(root)}:{n}"
            if m.group(1) == "<" and PLATFORM.match(target):
                problems.append(f"{where}: includes <{target}>; only src/engine/ may use the platform libraries")
            parts = target.split("/")
            if len(parts) >= 3 and parts[0] == "game":
                other = parts[1]
                if other not in LAYERS:
                    problems.append(f"{where}: includes {target} from a folder that is not a layer")
                elif LAYERS.index(other) > rank:
                    mine = folder + "/" if folder else "src/game/"
                    problems.append(f"{where}: {mine} includes {target}, a layer above it (order: {' < '.join(LAYERS)})")
            elif len(parts) >= 2 and parts[0] == "engine" and "internal" in parts[-1]:
                problems.append(f"{where}: includes {target}, a private header of an engine module")
    return problems


def main() -> int:
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
