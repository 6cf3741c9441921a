"""Builds the compiled module tavrin._core with the project's CMake tree (the target
tavrin_python, without the tests and benchmarks) and puts it into the package; the
metadata is in pyproject.toml. The version is the project's, read from CMakeLists.txt."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(Tavrin VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DTAVRIN_BUILD_TESTS=OFF", "-DTAVRIN_BUILD_BENCH=OFF", "-DTAVRIN_BUILD_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        try:  # pybind11 from the package index, when it is there (build isolation)
            import pybind11

            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # the system's (Debian pybind11-dev)
        subprocess.run(configure, check=True)
        jobs = str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "--target", "tavrin_python", "-j", jobs], check=True)
        built = sorted((build / "python" / "tavrin").glob("_core*.so")) + sorted(
            (build / "python" / "tavrin").glob("_core*.pyd"))
        if not built:
            raise RuntimeError(f"the CMake build made no module tavrin._core in {build / 'python' / 'tavrin'}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(version=project_version(), ext_modules=[Extension("tavrin._core", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
