REM SQL*Plus script for the nightly report
rem lower case remarks too
remark and the long form; REMARKABLE is no remark
DESCR emp
select ename, nvl(comm, 0), to_char(hiredate, 'YYYY') from emp@remote where deptno = :dept;
select * from v$session where sid = &sid;
declare
  v_total number(10, 2) := 0;
begin
  select sum(sal) into v_total from emp;
  if inserting then raise_application_error(-20001, 'no'); end if;
exception
  when no_data_found then null;
  when others then rollback;
end;
/
