/* Sybase: transactions and variables */
begin tran
declare @n int
select @n = count(*) from sysusers holdlock
if @n > 0 raiserror 20001 "users: %1!", @n
commit tran
go
