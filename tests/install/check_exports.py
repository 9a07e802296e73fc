#!/usr/bin/env python3
"""Fails when a shared library exports anything beyond its interface.

Every dynamic symbol a library defines must belong to a class, a type or a
function of our own: a name that starts with "Qor" (classes, factories,
constants, identifiers) or one of the free functions listed below. Standard
library template instances and internal helpers must stay hidden.
"""
import re
import subprocess
import sys

# Exported free functions and objects that do not carry the Qor prefix.
FREE_NAMES = {
    "nepout", "ToString", "PrincipalCurvatures", "Intersect",
    # library free functions
    "NormalFace", "CenterFace", "OrdonneEdges", "ConnectEdges", "SetEdgeWeight", "InheritWeight",
    "GetLenghtEdge", "FindOrCreateEdge", "AdvancedAddFaces", "ReturnErrorDiag", "ReturnTavErrorCode",
    "ReturnTavErrorNullPointer", "TypeOfVertex", "FunctionForComputeSector", "NormalAtVertex",
    "ComputeLimitBox", "PointsOfFace", "PointsAndNormalsOfFace", "NewLocalCuttingFace_Vux",
    "HashKeyFunction", "CompareFunction",
}
PREFIXES = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "guard variable for ",
            "construction vtable for ", "non-virtual thunk to ", "virtual thunk to ")


def strip_templates(text):
    out, depth = [], 0
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def root_of(symbol):
    name = symbol
    changed = True
    while changed:
        changed = False
        for prefix in PREFIXES:
            if name.startswith(prefix):
                name = name[len(prefix):]
                changed = True
    name = strip_templates(name)
    name = name.split("(", 1)[0].strip()
    # "operator<<" and the like keep their class; a leading return type goes.
    if " " in name and "operator" not in name:
        name = name.rsplit(" ", 1)[-1]
    return name.split("::", 1)[0]


def main(paths):
    bad = []
    for path in paths:
        listing = subprocess.run(["nm", "-D", "--defined-only", "-C", path], capture_output=True, text=True, check=True)
        for line in listing.stdout.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3:
                continue
            symbol = parts[2]
            if symbol.startswith(("__odr_asan", "__asan", "__ubsan", "__sancov")):
                continue  # instrumentation of the sanitizer builds
            root = root_of(symbol)
            if root.startswith("Qor") or root in FREE_NAMES:
                continue
            bad.append(f"{path}: {symbol}")
    if bad:
        print("Symbols exported beyond the interface:")
        print("\n".join(bad[:200]))
        return 1
    print(f"{len(paths)} libraries export only their interface")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
