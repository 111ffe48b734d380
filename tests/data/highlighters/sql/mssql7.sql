-- T-SQL: variables, system functions and types
declare @count int, @name nvarchar(40)
select @count = count(*), @name = max(name) from sysobjects where xtype = 'U'
if @@ERROR <> 0 or @@rowcount = 0 print 'none'
select getdate(), isnull(@name, N'x'), datalength(a@b), @@unknown, @ from [t];
exec sp_who :x
