#!/usr/bin/env python3
"""karvel --lsp on a project of 20,000 lines in 10 files (a main that includes nine
parts): after each change of the main file, the time until the diagnostics of every
file are in, once with a request right after the change (which has the change
checked at once) and once after the pause in typing the server waits for; then a
hover and a definition; and a save, which looks through the workspace folder again
before the check. Prints the medians."""
import json, os, statistics, subprocess, sys, time

karvel, d = sys.argv[1], sys.argv[2]
for f in range(1,10):
    lines=[]
    for i in range(2000):
        if i%4==0: lines.append("P%dL%d LDA #%d ; é"%(f,i,i%256))
        elif i%4==1: lines.append(" STA $D020")
        elif i%4==2: lines.append("P%dC%d = $%04X"%(f,i,i))
        else: lines.append(" BNE P%dL%d"%(f,i-3))
    open(os.path.join(d,"part%d.asm"%f),"w").write("\n".join(lines)+"\n")
main=[" *=$1000"]+[" .INCLUDE part%d.asm"%f for f in range(1,10)]
for i in range(1990): main.append("M%d NOP"%i if i%2==0 else " JMP M%d"%(i-1))
mtext="\n".join(main)+"\n"; mp=os.path.join(d,"main.asm"); open(mp,"w").write(mtext)
p=subprocess.Popen([karvel,"--lsp"],stdin=subprocess.PIPE,stdout=subprocess.PIPE)
def send(o):
    b=json.dumps(o).encode(); p.stdin.write(b"Content-Length: %d\r\n\r\n"%len(b)+b); p.stdin.flush()
def recv():
    n=0
    while True:
        l=p.stdout.readline()
        if l in (b"\r\n",b""): break
        if l.lower().startswith(b"content-length"): n=int(l.split(b":")[1])
    return json.loads(p.stdout.read(n))
uri="file://"+mp
send({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"rootUri":"file://"+d}}); recv()
send({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":uri,"text":mtext}}})
for _ in range(10): recv()
diag=[];paused=[];hov=[];dfn=[];saved=[]
def change(k): send({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":uri},"contentChanges":[{"text":mtext+"; %d\n"%k}]}})
for k in range(int(os.environ.get("KARVEL_LSP_BENCH_RUNS", "31"))):
    t=time.perf_counter(); change(2*k)
    send({"jsonrpc":"2.0","id":4,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":uri}}})
    for _ in range(10): recv()
    diag.append(time.perf_counter()-t); recv()
    t=time.perf_counter(); change(2*k+1)
    for _ in range(10): recv()
    paused.append(time.perf_counter()-t)
    t=time.perf_counter(); send({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":uri},"position":{"line":13,"character":6}}}); r=recv(); hov.append(time.perf_counter()-t)
    t=time.perf_counter(); send({"jsonrpc":"2.0","id":3,"method":"textDocument/definition","params":{"textDocument":{"uri":uri},"position":{"line":13,"character":6}}}); r2=recv(); dfn.append(time.perf_counter()-t)
    t=time.perf_counter(); send({"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":uri}}})
    for _ in range(10): recv()
    saved.append(time.perf_counter()-t)
print("lines", sum(open(os.path.join(d,f)).read().count("\n") for f in os.listdir(d)))
print("diagnostics after change: median %.1f ms"%(statistics.median(diag)*1000))
print("diagnostics after change and the pause in typing: median %.1f ms"%(statistics.median(paused)*1000))
print("save (workspace scan and check): median %.1f ms"%(statistics.median(saved)*1000))
print("hover: median %.2f ms  definition: median %.2f ms"%(statistics.median(hov)*1000, statistics.median(dfn)*1000))
send({"jsonrpc":"2.0","id":9,"method":"shutdown"}); recv(); send({"jsonrpc":"2.0","method":"exit"}); p.wait()
