# Shared by the Python module's tests: the programs as built (paths from CTest's environment),
# run in a folder of their own.
import os
import shutil
import subprocess

import pytest


def program(name):
    path = os.environ.get(name)
    if not path:
        pytest.skip(f"{name} is not set: run these tests through ctest")
    return path


@pytest.fixture
def run_tool(tmp_path):
    """Runs a program in tmp_path (no Quendrix.DEF there: the built-in defaults, those of the
    shipped file) and returns its standard output."""

    def run(name, *args, stdin=None):
        done = subprocess.run([program(name), *args], cwd=tmp_path, input=stdin, capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run


@pytest.fixture
def conversation(tmp_path):
    """Runs the conversation with the answers given, in a folder holding the shipped Quendrix.DEF."""

    def run(answers):
        shutil.copy(os.path.join(program("QUENDRIX_SOURCE_DIR"), "Quendrix.DEF"), tmp_path)
        stdin = "".join(a + "\n" for a in answers)
        done = subprocess.run([program("QUENDRIX")], cwd=tmp_path, input=stdin, capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run
