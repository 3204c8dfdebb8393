"""Runs the tests' Python scripts in forked copies of one interpreter.

A test process starts this once (tests/support/python_runner.h) and sends
it each `/usr/bin/python3 -c CODE ARG...` or `/usr/bin/python3 SCRIPT.py
ARG...` it would have started: the interpreter's start and the import of
fontTools, most of the time of a short script, are paid once. Each script
runs in a child forked for it, so it finds the interpreter as a fresh one
would (only the modules below already imported), in the test's folder,
with the test's environment and standard streams, and exits with its own
status.

A request on the socket (descriptor 3): a 4-byte length and the JSON of
{"argv", "cwd", "umask", "fsize", "env"} sent with the script's standard input, output and
error descriptors; the answer is the child's wait status, 4 bytes.
"""
import array
import atexit
import json
import os
import resource
import runpy
import socket
import struct
import sys
import traceback

# What the scripts import most; imported here, once.
import fontTools.ttLib  # noqa: F401
import fontTools.ttLib.tables.otTables  # noqa: F401
from fontTools.ttLib.tables import (  # noqa: F401
    _c_m_a_p, _g_l_y_f, _h_e_a_d, _h_h_e_a, _h_m_t_x, _k_e_r_n, _l_o_c_a, _m_a_x_p, _n_a_m_e, _p_o_s_t, C_F_F_,
    G_D_E_F_, G_P_O_S_, G_S_U_B_, O_S_2f_2)


def receive(sock):
  """One request: its fields and descriptors; None at the end."""
  fds = array.array("i")
  head, ancillary, _, _ = sock.recvmsg(4, socket.CMSG_LEN(3 * fds.itemsize))
  if not head:
    return None, []
  for level, kind, data in ancillary:
    if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
      fds.frombytes(data[:len(data) - (len(data) % fds.itemsize)])
  while len(head) < 4:
    head += sock.recv(4 - len(head))
  size = struct.unpack("=I", head)[0]
  body = b""
  while len(body) < size:
    part = sock.recv(size - len(body))
    if not part:
      return None, list(fds)
    body += part
  return json.loads(body.decode("utf-8", "surrogateescape")), list(fds)


def run_child(request, fds):
  for target, fd in enumerate(fds):
    os.dup2(fd, target)
  for fd in fds:
    if fd > 2:
      os.close(fd)
  os.chdir(request["cwd"])
  os.umask(request["umask"])
  if request["fsize"] >= 0:
    try:
      resource.setrlimit(resource.RLIMIT_FSIZE, (request["fsize"], resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
    except (ValueError, OSError):
      pass
  os.environ.clear()
  os.environ.update(request["env"])
  argv = request["argv"][1:]
  code = 0
  try:
    if argv[0] == "-c":
      sys.argv = ["-c"] + argv[2:]
      sys.path[0] = ""
      exec(compile(argv[1], "<string>", "exec"), {"__name__": "__main__", "__builtins__": __builtins__})
    else:
      sys.argv = argv
      sys.path[0] = os.path.dirname(os.path.abspath(argv[0]))
      runpy.run_path(argv[0], run_name="__main__")
  except SystemExit as e:
    if e.code is None:
      code = 0
    elif isinstance(e.code, int):
      code = e.code
    else:
      print(e.code, file=sys.stderr)
      code = 1
  except BaseException:
    traceback.print_exc()
    code = 1
  try:
    atexit._run_exitfuncs()
    sys.stdout.flush()
    sys.stderr.flush()
  except BaseException:
    code = code or 1
  os._exit(code & 0xFF)


def main():
  # Descriptors the test process had open when it started the server (the
  # pipe of the script it was about to run among them): a copy held here
  # would keep the test waiting for the end of a script's output.
  os.closerange(4, os.sysconf("SC_OPEN_MAX"))
  sock = socket.socket(fileno=3)
  while True:
    request, fds = receive(sock)
    if request is None:
      return 0
    pid = os.fork()
    if pid == 0:
      sock.close()
      run_child(request, fds)
    for fd in fds:
      os.close(fd)
    _, status = os.waitpid(pid, 0)
    sock.sendall(struct.pack("=i", status))


if __name__ == "__main__":
  sys.exit(main())
