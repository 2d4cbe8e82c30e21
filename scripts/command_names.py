"""The editor's command names and numbers, read from the command table in
the source (src/app/commands.cpp names each cmd:: constant of
src/core/command_list.h), so that scripts and page tests write commands by
name and find their numbers without a list of their own."""
import pathlib
import re

SOURCE = pathlib.Path(__file__).resolve().parent.parent


def command_numbers(source=SOURCE):
    """{name: number} of every command, in numbering order."""
    constants = dict(re.findall(r"inline constexpr int (k\w+) = (\d+);",
                                (source / "src/core/command_list.h").read_text()))
    table = re.findall(r'\{cmd::(k\w+), "(\w+)"', (source / "src/app/commands.cpp").read_text())
    if not table or any(constant not in constants for constant, _ in table):
        raise RuntimeError("the command table of src/app/commands.cpp could not be read")
    return {name: int(constants[constant]) for constant, name in table}


COMMANDS = command_numbers()
