"""A folder served as a static web site by python3 -m http.server on 127.0.0.1, on a port the
system picks, for as long as a `with` block runs."""
import contextlib
import subprocess
import sys

from velmora_testing import end_processes, read_until


@contextlib.contextmanager
def served(folder, seconds=60):
    """Answers the site's URL once the server listens."""
    server = subprocess.Popen(
        [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
         "--directory", folder], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        line = read_until(server.stdout.fileno(), lambda out: b")" in out,
                          "the web server's port", seconds)
        port = int(line.split(b" port ")[1].split()[0])
        yield f"http://127.0.0.1:{port}/"
    finally:
        end_processes([server])
        server.stdout.close()
